// Normalisation of a dynamic print configuration and the small queries the
// print, the plater and the arrangement ask of it.
#include "config/ConfigOptionLists.hpp"
#include "config/DynamicPrintConfig.hpp"
#include "config/PrintConfig.hpp"

#include <algorithm>

namespace Zintra {

namespace {

template<class Option> const Option *held(const ConfigBase &config, const std::string &key)
{
    return dynamic_cast<const Option *>(config.find_option(key));
}

template<class Option> Option *created(DynamicPrintConfig &config, const std::string &key)
{
    auto *opt = dynamic_cast<Option *>(config.option(key, true));
    if (opt == nullptr)
        throw BadOptionTypeException("Option " + key + " is not of the expected type");
    return opt;
}

// The enumeration value of a held option, or the fallback when it is missing.
int enum_value_or(const ConfigBase &config, const std::string &key, int fallback)
{
    const ConfigOption *opt = config.find_option(key);
    return opt != nullptr && opt->type() == coEnum ? opt->getInt() : fallback;
}

bool positive_int(const ConfigBase &config, const std::string &key)
{
    const ConfigOption *opt = config.find_option(key);
    return opt != nullptr && opt->getInt() > 0;
}

void split_axis_correction(DynamicPrintConfig &config, const std::string &key)
{
    const auto *list = held<ConfigOptionFloats>(config, key);
    // A list of fewer than two values names no z correction.
    if (list == nullptr || list->values.size() < 2)
        return;
    const double xy = list->values[0];
    const double z  = list->values[1];
    for (const auto &[suffix, value] : {std::pair{"_x", xy}, std::pair{"_y", xy}, std::pair{"_z", z}})
        if (config.find_option(key + suffix) == nullptr)
            config.set_key_value(key + suffix, std::make_unique<ConfigOptionFloat>(value));
}

} // namespace

void DynamicPrintConfig::normalize_fff_options()
{
    if (const ConfigOption *extruder = find_option("extruder")) {
        const int e = extruder->getInt();
        erase("extruder");
        if (e != 0) {
            for (const char *key : {"sparse_infill_filament", "wall_filament"})
                if (find_option(key) == nullptr)
                    set_key_value(key, std::make_unique<ConfigOptionInt>(e));
        }
    }
    if (find_option("solid_infill_filament") == nullptr)
        if (const ConfigOption *sparse = find_option("sparse_infill_filament"))
            set_key_value("solid_infill_filament", sparse->clone());

    if (const auto *spiral = held<ConfigOptionBool>(*this, "spiral_mode"); spiral != nullptr && spiral->value) {
        for (const char *key : {"retract_when_changing_layer", "filament_retract_when_changing_layer"}) {
            auto *flags = created<ConfigOptionVector<unsigned char>>(*this, key);
            std::fill(flags->values.begin(), flags->values.end(), false);
        }
        created<ConfigOptionInt>(*this, "wall_loops")->value            = 1;
        created<ConfigOptionBool>(*this, "alternate_extra_wall")->value = false;
        created<ConfigOptionInt>(*this, "top_shell_layers")->value      = 0;
        created<ConfigOptionPercent>(*this, "sparse_infill_density")->value = 0.;
    }

    if (auto *resolution = dynamic_cast<ConfigOptionFloat *>(option("resolution")); resolution != nullptr)
        resolution->value = std::max(resolution->value, 0.001);
}

void DynamicPrintConfig::split_axis_corrections()
{
    split_axis_correction(*this, "relative_correction");
    split_axis_correction(*this, "material_correction");
}

std::vector<std::string> DynamicPrintConfig::update_prime_tower_for_print(size_t object_count, size_t filament_count)
{
    std::vector<std::string> changed;
    auto *tower = dynamic_cast<ConfigOptionBool *>(option("enable_prime_tower"));
    if (filament_count == 0 || tower == nullptr)
        return changed;

    const bool by_object = enum_value_or(*this, "print_sequence", psByLayer) == psByObject;
    const bool smooth    = enum_value_or(*this, "timelapse_type", -1) == tlSmooth;
    if (!smooth && (filament_count == 1 || (by_object && object_count > 1))) {
        if (!tower->value)
            return changed;
        tower->value = false;
        changed.emplace_back("enable_prime_tower");
    }

    // A missing flag reads as its default; it is created only to switch it off.
    const auto *independent = held<ConfigOptionBool>(*this, "independent_support_layer_height");
    const bool  independent_on =
        independent != nullptr ? independent->value : print_option_defs().find("independent_support_layer_height")->default_value->getBool();
    if (tower->value && independent_on) {
        created<ConfigOptionBool>(*this, "independent_support_layer_height")->value = false;
        changed.emplace_back("independent_support_layer_height");
    }
    return changed;
}

std::unique_ptr<DynamicPrintConfig> DynamicPrintConfig::create_with_default_values(const std::vector<std::string> &keys)
{
    auto              config   = std::make_unique<DynamicPrintConfig>();
    const auto       &defaults = FullPrintConfig::defaults();
    for (const std::string &key : keys) {
        ConfigOption *opt = config->option(key, true);
        if (opt == nullptr)
            throw UnknownOptionException(key);
        if (const ConfigOption *default_opt = defaults.find_option(key))
            opt->set(default_opt);
    }
    return config;
}

std::string DynamicPrintConfig::resolve_filament_type(std::string &display_name, size_t filament_index) const
{
    const auto *types = held<ConfigOptionStrings>(*this, "filament_type");
    if (types == nullptr || types->values.empty())
        return {};
    const std::string type = types->get_at(filament_index);

    std::string resolved = type;
    std::string display  = type;
    const auto *support  = held<ConfigOptionBools>(*this, "filament_is_support");
    if (support != nullptr && !support->values.empty() && support->get_at(filament_index)) {
        // The filament id names the support material when the configuration
        // has one; otherwise the type does.
        const auto *ids      = held<ConfigOptionStrings>(*this, "filament_id");
        const bool  by_id    = ids != nullptr;
        const std::string marker = !by_id ? type : ids->values.empty() ? std::string() : ids->get_at(filament_index);
        if (marker == (by_id ? "GFS00" : "PLA")) {
            resolved = "PLA-S";
            display  = "Sup.PLA";
        } else if (marker == (by_id ? "GFS01" : "PA")) {
            resolved = "PA-S";
            display  = "Sup.PA";
        }
    }
    display_name = display;
    return resolved;
}

bool DynamicPrintConfig::has_skirt_or_shield() const
{
    const ConfigOption *shield = find_option("draft_shield");
    return (positive_int(*this, "skirt_height") && positive_int(*this, "skirt_loops")) ||
           (shield != nullptr && shield->getInt() != 0);
}

float DynamicPrintConfig::effective_skirt_distance() const
{
    const ConfigOption *distance = find_option("skirt_distance");
    return has_skirt_or_shield() && distance != nullptr ? float(distance->getFloat()) : 0.f;
}

} // namespace Zintra
