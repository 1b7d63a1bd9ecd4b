#include "print/PrintValidationHelpers.hpp"

#include "platform/Translation.hpp"
#include "print/Print.hpp"

namespace Zintra {

bool check_line_width(const ConfigBase &config, const std::string &opt_key, double layer_height, double min_nozzle_diameter,
                      double max_nozzle_diameter, std::string &message)
{
    const double low  = config.get_abs_value(opt_key, min_nozzle_diameter);
    const double high = config.get_abs_value(opt_key, max_nozzle_diameter);
    if (low == 0.)
        return true;
    if (layer_height >= low) {
        message = translate("Too small line width");
        return false;
    }
    if (high > 5. * max_nozzle_diameter) {
        message = translate("Too large line width");
        return false;
    }
    return true;
}

std::string first_key_over_limit(const Print &print, const std::vector<std::string> &opt_keys, double limit)
{
    // Speeds, accelerations and jerks are object settings: read them from the
    // print's default object settings, other keys from the print's own.
    for (const std::string &key : opt_keys) {
        const ConfigBase &config = print.default_object_config().find_option(key) != nullptr ? static_cast<const ConfigBase &>(print.default_object_config())
                                                                                               : static_cast<const ConfigBase &>(print.config());
        if (config.get_abs_value(key) > limit)
            return key;
    }
    return std::string();
}

std::vector<double> &layer_height_profile_cache(const Print &print, std::vector<std::vector<double>> &profiles, size_t object_index)
{
    if (profiles.empty())
        profiles.resize(print.objects().size());
    std::vector<double> &profile = profiles[object_index];
    if (profile.empty()) {
        const PrintObject *object = print.get_object(object_index);
        PrintObject::update_layer_height_profile(*object->model_object(), object->slicing_parameters(), profile);
    }
    return profile;
}

bool filaments_temperature_compatible(const std::vector<std::string> &filament_types)
{
    bool high = false, low = false;
    for (const std::string &type : filament_types) {
        const FilamentTempClass c = Print::get_filament_temp_type(type);
        high |= c == HighTemp;
        low |= c == LowTemp;
    }
    return !(high && low);
}

} // namespace Zintra
