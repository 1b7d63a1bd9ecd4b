#include "config/PrintConfig.hpp"

#include "config/PrintOptionDefs.hpp"

#include "platform/Logging.hpp"

namespace Zintra {

const ConfigOptionDefTable *StaticPrintConfig::print_definitions() { return &print_option_defs(); }

#define ZINTRA_RECORD_OPTION_OFFSET(type, name) record_option_offset(offsets, #name, name, base);

// Each cache is made on first use, so it exists before the start-up code fills it
// whatever the order in which the library's files are initialised.
#define ZINTRA_DEFINE_KEY_CACHE(T)                                                                                     \
    StaticKeyCache<T> &T::key_cache()                                                                                  \
    {                                                                                                                  \
        static StaticKeyCache<T> cache;                                                                                \
        return cache;                                                                                                  \
    }

#define ZINTRA_DEFINE_GROUP_REGISTRATION(T, MEMBERS)                                                                   \
    void T::register_option_members(OptionOffsets &offsets, const void *base) const                                    \
    {                                                                                                                  \
        MEMBERS(ZINTRA_RECORD_OPTION_OFFSET)                                                                           \
    }

ZINTRA_DEFINE_GROUP_REGISTRATION(MachineEnvelopeConfig, ZINTRA_MACHINE_ENVELOPE_CONFIG_MEMBERS)
ZINTRA_DEFINE_GROUP_REGISTRATION(GCodeConfig, ZINTRA_GCODE_CONFIG_MEMBERS)
ZINTRA_DEFINE_GROUP_REGISTRATION(PrintObjectConfig, ZINTRA_PRINT_OBJECT_CONFIG_MEMBERS)
ZINTRA_DEFINE_GROUP_REGISTRATION(PrintRegionConfig, ZINTRA_PRINT_REGION_CONFIG_MEMBERS)
ZINTRA_DEFINE_GROUP_REGISTRATION(SLAPrinterConfig, ZINTRA_SLA_PRINTER_CONFIG_MEMBERS)
ZINTRA_DEFINE_GROUP_REGISTRATION(SLAPrintConfig, ZINTRA_SLA_PRINT_CONFIG_MEMBERS)
ZINTRA_DEFINE_GROUP_REGISTRATION(SLAPrintObjectConfig, ZINTRA_SLA_PRINT_OBJECT_CONFIG_MEMBERS)
ZINTRA_DEFINE_GROUP_REGISTRATION(SLAMaterialConfig, ZINTRA_SLA_MATERIAL_CONFIG_MEMBERS)

// The bases' members come first, measured from the same object.
void PrintConfig::register_option_members(OptionOffsets &offsets, const void *base) const
{
    MachineEnvelopeConfig::register_option_members(offsets, base);
    GCodeConfig::register_option_members(offsets, base);
    ZINTRA_PRINT_CONFIG_MEMBERS(ZINTRA_RECORD_OPTION_OFFSET)
}

void FullPrintConfig::register_option_members(OptionOffsets &offsets, const void *base) const
{
    PrintObjectConfig::register_option_members(offsets, base);
    PrintRegionConfig::register_option_members(offsets, base);
    PrintConfig::register_option_members(offsets, base);
}

void SLAFullPrintConfig::register_option_members(OptionOffsets &offsets, const void *base) const
{
    SLAPrinterConfig::register_option_members(offsets, base);
    SLAPrintConfig::register_option_members(offsets, base);
    SLAPrintObjectConfig::register_option_members(offsets, base);
    SLAMaterialConfig::register_option_members(offsets, base);
}

ZINTRA_DEFINE_KEY_CACHE(PrintObjectConfig)
ZINTRA_DEFINE_KEY_CACHE(PrintRegionConfig)
ZINTRA_DEFINE_KEY_CACHE(MachineEnvelopeConfig)
ZINTRA_DEFINE_KEY_CACHE(GCodeConfig)
ZINTRA_DEFINE_KEY_CACHE(PrintConfig)
ZINTRA_DEFINE_KEY_CACHE(FullPrintConfig)
ZINTRA_DEFINE_KEY_CACHE(SLAMaterialConfig)
ZINTRA_DEFINE_KEY_CACHE(SLAPrintConfig)
ZINTRA_DEFINE_KEY_CACHE(SLAPrintObjectConfig)
ZINTRA_DEFINE_KEY_CACHE(SLAPrinterConfig)
ZINTRA_DEFINE_KEY_CACHE(SLAFullPrintConfig)

uint64_t PrintRegionConfig::options_hash() const
{
    uint64_t seed = 0;
#define ZINTRA_COMBINE_MEMBER_HASH(type, name) seed = hash_combine(seed, name.hash());
    ZINTRA_PRINT_REGION_CONFIG_MEMBERS(ZINTRA_COMBINE_MEMBER_HASH)
#undef ZINTRA_COMBINE_MEMBER_HASH
    return seed;
}

int initialize_static_print_configs(const ConfigOptionDefTable &print_defs)
{
    // The log is not set up while the library loads: honour the threshold here.
    if (get_log_verbosity() >= 5)
        log_text_at_level(5, "Initializing StaticPrintConfigs");
    PrintObjectConfig::key_cache().build(print_defs);
    PrintRegionConfig::key_cache().build(print_defs);
    MachineEnvelopeConfig::key_cache().build(print_defs);
    GCodeConfig::key_cache().build(print_defs);
    PrintConfig::key_cache().build(print_defs);
    FullPrintConfig::key_cache().build(print_defs);
    SLAMaterialConfig::key_cache().build(print_defs);
    SLAPrintConfig::key_cache().build(print_defs);
    SLAPrintObjectConfig::key_cache().build(print_defs);
    SLAPrinterConfig::key_cache().build(print_defs);
    SLAFullPrintConfig::key_cache().build(print_defs);
    return 1;
}

bool is_qv_printer(const PrintConfig &config) { return is_qv_printer(config.printer_notes.value); }

} // namespace Zintra
