// The static print configuration groups: fixed sets of print options held as
// typed members, reachable by key through a per-class key cache, and starting
// at the definition defaults.
#pragma once

#include "config/Config.hpp"
#include "config/ConfigOptionEnum.hpp"
#include "config/DynamicPrintConfig.hpp"
#include "config/PrintConfigEnums.hpp"
#include "config/PrintConfigLegacy.hpp"
#include "config/PrintConfigMembers.hpp"
#include "config/PrintOptionDefs.hpp"
#include "config/StaticKeyCache.hpp"

#include <cstdint>
#include <string>

namespace Zintra {

// Every group answers the print option table and its legacy translation.
class StaticPrintConfig : public StaticConfig
{
public:
    static const ConfigOptionDefTable *print_definitions();
    // The class's key list, without copying it.
    virtual const t_config_option_keys &cached_keys() const = 0;
};

// The class's cache, the start-up option tables being built first (and the
// caches with them) should a group be made while other files initialise.
template<class T> const StaticKeyCache<T> &built_key_cache()
{
    print_option_defs();
    return T::key_cache();
}

// Key access of a group class through its cache. A compound class repeats it,
// so that every call through any of its parts reaches the compound's cache.
#define ZINTRA_STATIC_PRINT_CONFIG_ACCESS(T)                                                                           \
public:                                                                                                                \
    T() : T(0) { *this = defaults(); }                                                                                 \
    static const T &defaults() { return *built_key_cache<T>().default_instance; }                                     \
    static StaticKeyCache<T> &key_cache();                                                                             \
    const ConfigOption *find_option(const t_config_option_key &opt_key) const override                                \
    {                                                                                                                  \
        return key_cache().find(this, opt_key);                                                                        \
    }                                                                                                                  \
    ConfigOption *find_or_create_option(const t_config_option_key &opt_key, bool) override                             \
    {                                                                                                                  \
        return key_cache().find(this, opt_key);                                                                        \
    }                                                                                                                  \
    t_config_option_keys        option_keys() const override { return key_cache().keys; }                             \
    const t_config_option_keys &cached_keys() const override { return key_cache().keys; }                             \
    const ConfigOptionDefTable *definitions() const override { return print_definitions(); }                          \
    void translate_legacy_option(t_config_option_key &opt_key, std::string &value) override                           \
    {                                                                                                                  \
        translate_legacy_print_option(opt_key, value);                                                                 \
    }                                                                                                                  \
                                                                                                                       \
protected:                                                                                                             \
    void register_option_members(OptionOffsets &offsets, const void *base) const;                                      \
    friend class StaticKeyCache<T>;

#define ZINTRA_DECLARE_OPTION_MEMBER(type, name) type name;

class MachineEnvelopeConfig : public StaticPrintConfig
{
    ZINTRA_STATIC_PRINT_CONFIG_ACCESS(MachineEnvelopeConfig)
    explicit MachineEnvelopeConfig(int) {}

public:
    ZINTRA_MACHINE_ENVELOPE_CONFIG_MEMBERS(ZINTRA_DECLARE_OPTION_MEMBER)
};

class GCodeConfig : public StaticPrintConfig
{
    ZINTRA_STATIC_PRINT_CONFIG_ACCESS(GCodeConfig)
    explicit GCodeConfig(int) {}

public:
    ZINTRA_GCODE_CONFIG_MEMBERS(ZINTRA_DECLARE_OPTION_MEMBER)
};

class PrintConfig : public MachineEnvelopeConfig, public GCodeConfig
{
    ZINTRA_STATIC_PRINT_CONFIG_ACCESS(PrintConfig)
    explicit PrintConfig(int) : MachineEnvelopeConfig(0), GCodeConfig(0) {}

public:
    ZINTRA_PRINT_CONFIG_MEMBERS(ZINTRA_DECLARE_OPTION_MEMBER)
};

class PrintObjectConfig : public StaticPrintConfig
{
    ZINTRA_STATIC_PRINT_CONFIG_ACCESS(PrintObjectConfig)
    explicit PrintObjectConfig(int) {}

public:
    ZINTRA_PRINT_OBJECT_CONFIG_MEMBERS(ZINTRA_DECLARE_OPTION_MEMBER)
};

class PrintRegionConfig : public StaticPrintConfig
{
    ZINTRA_STATIC_PRINT_CONFIG_ACCESS(PrintRegionConfig)
    explicit PrintRegionConfig(int) {}

public:
    // Combines the hashes of all members in declaration order; regions with
    // equal values hash alike in every run.
    uint64_t options_hash() const;

    ZINTRA_PRINT_REGION_CONFIG_MEMBERS(ZINTRA_DECLARE_OPTION_MEMBER)
};

class FullPrintConfig : public PrintObjectConfig, public PrintRegionConfig, public PrintConfig
{
    ZINTRA_STATIC_PRINT_CONFIG_ACCESS(FullPrintConfig)
    explicit FullPrintConfig(int) : PrintObjectConfig(0), PrintRegionConfig(0), PrintConfig(0) {}
};

class SLAPrinterConfig : public StaticPrintConfig
{
    ZINTRA_STATIC_PRINT_CONFIG_ACCESS(SLAPrinterConfig)
    explicit SLAPrinterConfig(int) {}

public:
    ZINTRA_SLA_PRINTER_CONFIG_MEMBERS(ZINTRA_DECLARE_OPTION_MEMBER)
};

class SLAPrintConfig : public StaticPrintConfig
{
    ZINTRA_STATIC_PRINT_CONFIG_ACCESS(SLAPrintConfig)
    explicit SLAPrintConfig(int) {}

public:
    ZINTRA_SLA_PRINT_CONFIG_MEMBERS(ZINTRA_DECLARE_OPTION_MEMBER)
};

class SLAPrintObjectConfig : public StaticPrintConfig
{
    ZINTRA_STATIC_PRINT_CONFIG_ACCESS(SLAPrintObjectConfig)
    explicit SLAPrintObjectConfig(int) {}

public:
    ZINTRA_SLA_PRINT_OBJECT_CONFIG_MEMBERS(ZINTRA_DECLARE_OPTION_MEMBER)
};

class SLAMaterialConfig : public StaticPrintConfig
{
    ZINTRA_STATIC_PRINT_CONFIG_ACCESS(SLAMaterialConfig)
    explicit SLAMaterialConfig(int) {}

public:
    ZINTRA_SLA_MATERIAL_CONFIG_MEMBERS(ZINTRA_DECLARE_OPTION_MEMBER)
};

class SLAFullPrintConfig : public SLAPrinterConfig, public SLAPrintConfig, public SLAPrintObjectConfig, public SLAMaterialConfig
{
    ZINTRA_STATIC_PRINT_CONFIG_ACCESS(SLAFullPrintConfig)
    explicit SLAFullPrintConfig(int)
        : SLAPrinterConfig(0), SLAPrintConfig(0), SLAPrintObjectConfig(0), SLAMaterialConfig(0) {}
};

#undef ZINTRA_DECLARE_OPTION_MEMBER

// Fills the eleven key caches from the print option table, right after the
// table is built; returns 1.
int initialize_static_print_configs(const ConfigOptionDefTable &print_defs);

bool is_qv_printer(const PrintConfig &config);

} // namespace Zintra
