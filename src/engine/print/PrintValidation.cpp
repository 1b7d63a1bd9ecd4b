// Print::validate: whether the plate can be sliced with its settings, the
// first problem as an error with its object and key, and one warning.
#include "platform/Translation.hpp"
#include "print/G92E0Pattern.hpp"
#include "print/Print.hpp"
#include "print/PrintValidationHelpers.hpp"
#include "print/SupportFlows.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <cfloat>

namespace Zintra {

namespace {

constexpr double epsilon = 0.0001;

StringObjectException error(const std::string &message, const ObjectBase *object = nullptr, const std::string &key = {})
{
    StringObjectException out;
    out.message = translate(message);
    out.object  = object;
    out.opt_key = key;
    return out;
}

// The message with the model object's name in place of %1%.
StringObjectException object_error(const std::string &message, const PrintObject &object)
{
    StringObjectException out;
    out.message = (boost::format(translate(message)) % object.model_object()->name).str();
    out.object  = object.model_object();
    return out;
}

template<class T> T value_at(const std::vector<T> &values, size_t index) { return index < values.size() ? values[index] : values.front(); }

// The first value of a machine limit list; 0, no limit, for an empty list.
double first_value(const std::vector<double> &values) { return values.empty() ? 0. : values.front(); }

bool object_has_tree_support(const PrintObject &object)
{
    const PrintObjectConfig &config = object.config();
    return object.has_support_material() && is_tree_support(config.support_type.value) &&
           (config.support_style.value == smsTreeOrganic || config.support_style.value == smsDefault);
}

std::string joined_lines(std::initializer_list<const char *> lines)
{
    std::string out;
    for (const char *line : lines)
        out += (out.empty() ? "" : "\n") + translate(line);
    return out;
}

bool has_g92_e0(const std::string &gcode) { return boost::regex_search(gcode, g92_e0_pattern); }

// The name the bed type has first in its option's list of names.
std::string bed_type_name(BedType type)
{
    const ConfigOptionDef *def = print_option_defs().find("curr_bed_type");
    if (def != nullptr && def->enum_keys_map != nullptr)
        for (const std::string &name : def->enum_values)
            if (const auto it = def->enum_keys_map->find(name); it != def->enum_keys_map->end() && it->second == int(type))
                return translate(name);
    return std::string();
}

} // namespace

bool Print::has_wipe_tower() const
{
    return m_config.enable_prime_tower.value &&
           (m_config.timelapse_type.value == tlSmooth || (!m_config.spiral_mode.value && m_config.filament_diameter.values.size() >= 2));
}

StringObjectException Print::validate(StringObjectException *warning, Polygons *collision_polygons,
                                      std::vector<std::pair<Polygon, float>> *height_polygons)
{
    if (m_objects.empty())
        return {};
    const std::vector<unsigned int> used = extruders();
    if (used.empty())
        return error("No extrusions under current settings.");
    const std::vector<double> &nozzles = m_config.nozzle_diameter.values;
    double min_nozzle = DBL_MAX, max_nozzle = 0.;
    for (unsigned int extruder : used) {
        min_nozzle = std::min(min_nozzle, value_at(nozzles, extruder));
        max_nozzle = std::max(max_nozzle, value_at(nozzles, extruder));
    }
    const bool by_object = m_config.print_sequence.value == psByObject;

    if (nozzles.size() < 2 && used.size() >= 2 && !by_object) {
        StringObjectException mix = check_multi_filaments_compatibility(*this);
        if (!mix.message.empty()) {
            mix.type = 2;
            return mix;
        }
    }
    if (by_object) {
        if (m_config.timelapse_type.value == tlSmooth)
            return error("Smooth mode of timelapse is not supported when \"by object\" sequence is enabled.");
        StringObjectException clearance = check_sequential_clearance(collision_polygons, height_polygons);
        if (!clearance.message.empty()) {
            clearance.type = 3;
            return clearance;
        }
    } else {
        StringObjectException clearance = check_layer_print_clearance(warning);
        if (!clearance.message.empty()) {
            clearance.type = 4;
            return clearance;
        }
    }

    if (m_config.spiral_mode.value) {
        if (instance_count() > 1 && !by_object)
            return error("Please select \"By object\" print sequence to print multiple objects in spiral vase mode.", nullptr, "spiral_mode");
        if (m_objects.front()->all_print_regions().size() > 1)
            return error("The spiral vase mode does not work when an object contains more than one materials.", nullptr, "spiral_mode");
    }

    std::vector<std::vector<double>> profiles;
    const auto object_layers = [&](size_t i) {
        const PrintObject *object = m_objects[i];
        return generate_object_layers(object->slicing_parameters(), layer_height_profile_cache(*this, profiles, i),
                                      object->config().precise_z_height.value);
    };
    const double z_shrinkage = shrinkage_scale().z();
    const double height      = m_config.printable_height.value;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        const std::vector<double> layers = object_layers(i);
        if (layers.size() < 2)
            continue;
        const double top = layers.back(), bottom = layers[layers.size() - 2];
        if (z_shrinkage != 1. && top > height / z_shrinkage + epsilon)
            return object_error("While the object %1% itself fits the build volume, it exceeds the maximum build volume height because of "
                                "material shrinkage compensation.",
                                *m_objects[i]);
        if (top > height + epsilon) {
            if (height + epsilon < (top + bottom) / 2.)
                return object_error("The object %1% exceeds the maximum build volume height.", *m_objects[i]);
            StringObjectException out = object_error(
                "While the object %1% itself fits the build volume, its last layer exceeds the maximum build volume height.", *m_objects[i]);
            out.message += " " + translate("You might want to reduce the size of your model or change current print settings and retry.");
            return out;
        }
    }

    for (size_t i = 0; i < m_objects.size(); ++i) {
        const PrintObject &object = *m_objects[i];
        if (!object_has_tree_support(object) || !object.model_object()->has_custom_layering())
            continue;
        const std::vector<double> &profile = layer_height_profile_cache(*this, profiles, i);
        if (!profile.empty() && !profile_is_uniform(object.slicing_parameters(), profile))
            return error("Variable layer height is not supported with Organic supports.");
    }

    if (has_wipe_tower()) {
        if (warning != nullptr) {
            const std::vector<double> &filaments = m_config.filament_diameter.values;
            const double d0 = value_at(nozzles, used.front()), f0 = value_at(filaments, used.front());
            for (unsigned int extruder : used)
                if (std::abs(value_at(nozzles, extruder) - d0) > epsilon || std::abs(value_at(filaments, extruder) - f0) / f0 > 0.1) {
                    warning->message = translate("Different nozzle diameters and different filament diameters may not work well when the "
                                                 "prime tower is enabled. It's very experimental, so please proceed with caution.");
                    warning->opt_key = "nozzle_diameter";
                    break;
                }
        }
        if (!m_config.use_relative_e_distances.value)
            return error("The Wipe Tower is currently only supported with the relative extruder addressing (use_relative_e_distances=1).");
        if (m_config.ooze_prevention.value && m_config.single_extruder_multi_material.value)
            return error("Ooze prevention is only supported with the wipe tower when 'single_extruder_multi_material' is off.");
        const bool custom_layering = std::any_of(m_objects.begin(), m_objects.end(),
                                                 [](const PrintObject *o) { return o->model_object()->has_custom_layering(); });
        size_t reference = 0;
        if (m_objects.size() >= 2) {
            const ObjectSlicingParams &first = m_objects.front()->slicing_parameters();
            for (size_t k = 1; k < m_objects.size(); ++k) {
                const ObjectSlicingParams &params = m_objects[k]->slicing_parameters();
                if (std::abs(params.print_first_layer_height - first.print_first_layer_height) > epsilon ||
                    std::abs(params.layer_height - first.layer_height) > epsilon)
                    return error("The prime tower requires that all objects have the same layer heights", m_objects[k],
                                 "initial_layer_print_height");
                if (params.raft_layers() != first.raft_layers())
                    return error("The prime tower requires that all objects are printed over the same number of raft layers", m_objects[k],
                                 "raft_layers");
                if (!same_layering(first, params))
                    return error("The prime tower requires that all objects are sliced with the same layer heights.", m_objects[k]);
                if (custom_layering) {
                    const std::vector<double> &mine   = layer_height_profile_cache(*this, profiles, k);
                    const std::vector<double> &theirs = layer_height_profile_cache(*this, profiles, reference);
                    if (mine.size() >= 2 && (theirs.size() < 2 || mine[mine.size() - 2] > theirs[theirs.size() - 2]))
                        reference = k;
                }
            }
        }
        if (custom_layering) {
            const std::vector<double> reference_layers = object_layers(reference);
            for (size_t k = 0; k < m_objects.size(); ++k) {
                if (k == reference)
                    continue;
                const std::vector<double> layers = object_layers(k);
                for (size_t n = 0; n < std::min(layers.size(), reference_layers.size()); ++n)
                    if (std::abs(layers[n] - reference_layers[n]) > 0.00005)
                        return error("The prime tower is only supported if all objects have the same variable layer height");
            }
        }
    }

    for (const PrintObject *object : m_objects) {
        const PrintObjectConfig &config = object->config();
        if (object_has_tree_support(*object)) {
            const float width = float(std::min(support_material_flow(*object).width, support_material_interface_flow(*object).width));
            if (config.tree_support_tip_diameter.value < width - epsilon)
                return error("Organic support tree tip diameter must not be smaller than support material extrusion width.", object,
                             "tree_support_tip_diameter");
            if (config.tree_support_branch_diameter_organic.value < 2. * width - epsilon)
                return error("Organic support branch diameter must not be smaller than 2x support material extrusion width.", object,
                             "tree_support_branch_diameter_organic");
            if (config.tree_support_tip_diameter.value > config.tree_support_branch_diameter_organic.value)
                return error("Organic support branch diameter must not be smaller than support tree tip diameter.", object,
                             "tree_support_branch_diameter_organic");
        }
        if (!config.enable_support.value && config.enforce_support_layers.value < 1 && warning != nullptr) {
            const ModelVolumePtrs &volumes = object->model_object()->volumes;
            if (std::any_of(volumes.begin(), volumes.end(), [](const ModelVolume *v) {
                    return v->is_support_enforcer() || (v->is_model_part() && v->support_paint.has_facets(FacetState::Enforcer));
                })) {
                warning->message = translate("Support enforcers are used but support is not enabled. Please enable support.");
                warning->object  = object;
            }
        }
        double first_layer_nozzle = min_nozzle;
        if (config.raft_layers.value > 0) {
            const int filament = config.raft_layers.value == 1 ? config.support_interface_filament.value : config.support_filament.value;
            if (filament > 0)
                first_layer_nozzle = value_at(nozzles, size_t(filament - 1));
        }
        if (m_config.initial_layer_print_height.value > first_layer_nozzle)
            return error("Layer height cannot exceed nozzle diameter", object, "initial_layer_print_height");
        if (config.layer_height.value > min_nozzle)
            return error("Layer height cannot exceed nozzle diameter", object, "layer_height");

        const double layer_height = config.layer_height.value;
        std::string  message;
        if (!check_line_width(config, "line_width", layer_height, min_nozzle, max_nozzle, message))
            return error(message, object, "line_width");
        if (object->has_support_material() && !check_line_width(config, "support_line_width", layer_height, min_nozzle, max_nozzle, message))
            return error(message, object, "support_line_width");
        for (const char *key : { "inner_wall_line_width", "outer_wall_line_width", "sparse_infill_line_width",
                                 "internal_solid_infill_line_width", "top_surface_line_width" })
            for (const PrintRegion *region : object->all_print_regions())
                if (!check_line_width(region->config(), key, layer_height, min_nozzle, max_nozzle, message))
                    return error(message, object, key);
    }

    if (!is_uvl_printer) {
        const bool before = has_g92_e0(m_config.before_layer_change_gcode.value);
        const bool during = has_g92_e0(m_config.layer_change_gcode.value);
        const int  flavor = m_config.gcode_flavor.value;
        if (m_config.use_relative_e_distances.value) {
            if ((flavor == gcfMarlinLegacy || flavor == gcfMarlinFirmware) && !before && !during)
                return error("Relative extruder addressing requires resetting the extruder position at each layer to prevent loss of floating "
                             "point accuracy. Add \"G92 E0\" to layer_gcode.",
                             nullptr, "before_layer_change_gcode");
        } else if (before)
            return error("\"G92 E0\" was found in before_layer_gcode, which is incompatible with absolute extruder addressing.", nullptr,
                         "before_layer_change_gcode");
        else if (during)
            return error("\"G92 E0\" was found in layer_gcode, which is incompatible with absolute extruder addressing.", nullptr,
                         "layer_change_gcode");
    } else {
        const std::string key = get_bed_temperature_key(m_config.curr_bed_type.value);
        const auto *temperatures = key.empty() ? nullptr : dynamic_cast<const ConfigOptionInts *>(m_config.find_option(key));
        if (temperatures != nullptr && !temperatures->values.empty())
            for (unsigned int extruder : used)
                if (value_at(temperatures->values, extruder) == 0) {
                    const std::string plate = std::to_string(plate_index + 1);
                    const std::string name  = bed_type_name(m_config.curr_bed_type.value);
                    StringObjectException out;
                    out.message = (boost::format(translate("Plate %d: %s does not support filament %s")) % (plate_index + 1) % name %
                                   (extruder + 1))
                                      .str() +
                                  "\n";
                    out.type   = 1;
                    out.params = { plate, name, std::to_string(extruder + 1) };
                    return out;
                }
    }

    if (warning != nullptr)
        add_motion_and_shrinkage_warnings(*warning);
    return {};
}

void Print::add_motion_and_shrinkage_warnings(StringObjectException &warning) const
{
    const PrintObjectConfig &config = m_default_object_config;
    try {
        std::string key;
        if (config.default_jerk.value == 1. || config.outer_wall_jerk.value == 1. || config.inner_wall_jerk.value == 1.) {
            key = config.outer_wall_jerk.value == 1. ? "outer_wall_jerk" : config.inner_wall_jerk.value == 1. ? "inner_wall_jerk" : "default_jerk";
            warning.message = translate("Setting the jerk speed too low could lead to artifacts on curved surfaces");
            warning.opt_key = key;
        } else if (config.default_jerk.value > 0.) {
            const double limit = std::min(first_value(m_config.machine_max_jerk_x.values), first_value(m_config.machine_max_jerk_y.values));
            key = first_key_over_limit(*this,
                                       { "default_jerk", "outer_wall_jerk", "inner_wall_jerk", "infill_jerk", "top_surface_jerk",
                                         "initial_layer_jerk", "travel_jerk" },
                                       limit);
            if (!key.empty()) {
                warning.message = joined_lines({ "The jerk setting exceeds the printer's maximum jerk (machine_max_jerk_x/machine_max_jerk_y).",
                                                 "Kivo will automatically cap the jerk speed to ensure it doesn't surpass the printer's capabilities.",
                                                 "You can adjust the maximum jerk setting in your printer's configuration to get higher speeds." });
                warning.opt_key = key;
            }
        }
        if (key.empty() && config.default_acceleration.value > 0. && first_value(m_config.machine_max_acceleration_extruding.values) > 0.) {
            const int  flavor        = m_config.gcode_flavor.value;
            const bool travel_limits = flavor == gcfRepRapFirmware || flavor == gcfMarlinFirmware || flavor == gcfRepetier;
            std::vector<std::string> keys = { "default_acceleration",       "inner_wall_acceleration",
                                              "outer_wall_acceleration",    "bridge_acceleration",
                                              "initial_layer_acceleration", "sparse_infill_acceleration",
                                              "internal_solid_infill_acceleration", "top_surface_acceleration" };
            if (!travel_limits)
                keys.push_back("travel_acceleration");
            key = first_key_over_limit(*this, keys, first_value(m_config.machine_max_acceleration_extruding.values));
            if (!key.empty()) {
                warning.message = joined_lines(
                    { "The acceleration setting exceeds the printer's maximum acceleration (machine_max_acceleration_extruding).",
                      "Kivo will automatically cap the acceleration speed to ensure it doesn't surpass the printer's capabilities.",
                      "You can adjust the machine_max_acceleration_extruding value in your printer's configuration to get higher speeds." });
                warning.opt_key = key;
            }
            const double travel_limit = first_value(m_config.machine_max_acceleration_travel.values);
            if (travel_limits && travel_limit > 0. && config.travel_acceleration.value > travel_limit) {
                warning.message = joined_lines(
                    { "The travel acceleration setting exceeds the printer's maximum travel acceleration (machine_max_acceleration_travel).",
                      "Kivo will automatically cap the travel acceleration speed to ensure it doesn't surpass the printer's capabilities.",
                      "You can adjust the machine_max_acceleration_travel value in your printer's configuration to get higher speeds." });
                warning.opt_key = "travel_acceleration";
            }
        }
    } catch (const std::exception &e) {
        BOOST_LOG_TRIVIAL(warning) << "Kivo: validate motion ability failed: " << e.what();
    }
    if (!filament_shrinkage_consistent()) {
        warning.message = translate("Filament shrinkage will not be used because filament shrinkage for the used filaments differs significantly.");
        warning.opt_key.clear();
    }
}

} // namespace Zintra
