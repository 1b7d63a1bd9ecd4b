// Custom templates: the output variables a template shares with the writer,
// their evaluation with the state taken back, and the search for analysis
// tags in the user's templates.
#include "gcode/GCode.hpp"

#include "gcode/GCodeCommentTags.hpp"
#include "platform/Translation.hpp"

#include <cmath>

namespace Zintra {

namespace {

using Integration = GCode::PlaceholderParserIntegration;

void set_floats(DynamicConfig &config, const std::string &key, std::vector<double> values)
{
    config.set_key_value(key, std::make_unique<ConfigOptionFloats>(std::move(values)));
}

bool changed(double value, double copy) { return std::abs(value - copy) >= 1e-4; }

} // namespace

ConfigOptionFloats *Integration::floats(const std::string &key)
{
    return dynamic_cast<ConfigOptionFloats *>(output_config.option(key));
}

const ConfigOptionFloats *Integration::floats(const std::string &key) const
{
    return dynamic_cast<const ConfigOptionFloats *>(output_config.find_option(key));
}

void Integration::reset(const GCodeWriter &writer)
{
    failed_templates.clear();
    output_config = DynamicConfig();
    opt_position_copy.clear();
    opt_e_position_copy.clear();
    opt_e_retracted_copy.clear();
    opt_e_restart_extra_copy.clear();
    extruder_count = 0;
    if (!writer.extruders().empty()) {
        extruder_count = writer.extruders().back().id() + 1;
        set_floats(output_config, "e_retracted", std::vector<double>(max_extruders, 0.));
        set_floats(output_config, "e_restart_extra", std::vector<double>(max_extruders, 0.));
        if (!writer.config.use_relative_e_distances.value)
            set_floats(output_config, "e_position", std::vector<double>(max_extruders, 0.));
        set_floats(output_config, "extruded_volume", std::vector<double>(extruder_count, 0.));
        set_floats(output_config, "extruded_weight", std::vector<double>(extruder_count, 0.));
        output_config.set_key_value("extruded_volume_total", std::make_unique<ConfigOptionFloat>(0.));
        output_config.set_key_value("extruded_weight_total", std::make_unique<ConfigOptionFloat>(0.));
    }
    set_floats(output_config, "position", std::vector<double>(3, 0.));
    parser.config().set_key_value("zhop", std::make_unique<ConfigOptionFloat>(writer.lifted()));
}

void Integration::update_from_writer(const GCodeWriter &writer)
{
    opt_position_copy = {writer.position.x(), writer.position.y(), writer.position.z()};
    position()->values = opt_position_copy;
    parser.config().set_key_value("zhop", std::make_unique<ConfigOptionFloat>(writer.lifted()));
    if (extruder_count == 0)
        return;
    opt_e_retracted_copy.assign(max_extruders, 0.);
    opt_e_restart_extra_copy.assign(max_extruders, 0.);
    std::vector<double> volumes(extruder_count, 0.), weights(extruder_count, 0.);
    double              volume_total = 0, weight_total = 0;
    for (const Extruder &extruder : writer.extruders()) {
        const unsigned int id     = extruder.id();
        const double       volume = extruder.extruded_volume();
        const double       weight = volume * extruder.filament_density() * 0.001;
        volume_total += volume;
        weight_total += weight;
        if (id < extruder_count) {
            volumes[id] = volume;
            weights[id] = weight;
        }
        if (id < max_extruders) {
            opt_e_retracted_copy[id]     = extruder.own_retracted();
            opt_e_restart_extra_copy[id] = extruder.restart_extra();
        }
    }
    floats("extruded_volume")->values = std::move(volumes);
    floats("extruded_weight")->values = std::move(weights);
    output_config.set_key_value("extruded_volume_total", std::make_unique<ConfigOptionFloat>(volume_total));
    output_config.set_key_value("extruded_weight_total", std::make_unique<ConfigOptionFloat>(weight_total));
    e_retracted()->values     = opt_e_retracted_copy;
    e_restart_extra()->values = opt_e_restart_extra_copy;
    if (!writer.config.use_relative_e_distances.value) {
        opt_e_position_copy.assign(max_extruders, 0.);
        for (const Extruder &extruder : writer.extruders())
            if (extruder.id() < max_extruders)
                opt_e_position_copy[extruder.id()] = extruder.own_e_position();
        e_position()->values = opt_e_position_copy;
    }
}

void Integration::validate_output_vector_variables() const
{
    auto check = [this](const char *key, size_t size) {
        const ConfigOptionFloats *option = floats(key);
        if (option == nullptr)
            return;
        const std::string quoted = std::string("\"") + key + "\" output variable";
        if (option->values.size() != size)
            throw RuntimeError(quoted + " must not be resized by the script.");
        // The values go into the writer and the extruders: refuse what they cannot hold.
        for (double value : option->values)
            if (!std::isfinite(value))
                throw RuntimeError(quoted + " must hold finite numbers.");
    };
    if (floats("position") == nullptr)
        throw RuntimeError("\"position\" output variable must not be resized by the script.");
    check("position", 3);
    if (extruder_count != 0) {
        check("e_position", max_extruders);
        check("e_retracted", max_extruders);
        check("e_restart_extra", max_extruders);
    }
}

void GCode::take_back_output_variables()
{
    PlaceholderParserIntegration &ppi      = m_placeholder_parser_integration;
    const std::vector<double>    &position = ppi.position()->values;
    if (position != ppi.opt_position_copy) {
        m_writer.position = Vec3d(position[0], position[1], position[2]);
        Vec2d offset      = Vec2d::Zero();
        if (const Extruder *extruder = m_writer.extruder())
            offset = m_config.extruder_offset.get_at(extruder->id());
        const Vec2d scaled_pos = (Vec2d(position[0], position[1]) - m_origin + offset) / mm_per_unit;
        set_last_pos(Point(coord_t(scaled_pos.x()), coord_t(scaled_pos.y())));
    }
    const bool relative_e = m_writer.config.use_relative_e_distances.value;
    for (Extruder &extruder : m_writer.extruders()) {
        const unsigned int id = extruder.id();
        if (id >= ppi.extruder_count || id >= PlaceholderParserIntegration::max_extruders)
            continue;
        if (!relative_e && changed(ppi.e_position()->values[id], ppi.opt_e_position_copy[id]))
            extruder.set_own_e_position(ppi.e_position()->values[id]);
        const double retracted     = ppi.e_retracted()->values[id];
        const double restart_extra = ppi.e_restart_extra()->values[id];
        if (changed(retracted, ppi.opt_e_retracted_copy[id]) || changed(restart_extra, ppi.opt_e_restart_extra_copy[id]))
            extruder.apply_reported_retraction(retracted, restart_extra);
    }
}

std::string GCode::evaluate_custom_gcode(const std::string &name, const std::string &templ, unsigned int extruder_id,
                                         const DynamicConfig *extra)
{
    PlaceholderParserIntegration &ppi = m_placeholder_parser_integration;
    try {
        if (ppi.position() == nullptr)
            ppi.reset(m_writer);
        ppi.update_from_writer(m_writer);
        if (extruder_id >= PlaceholderParserIntegration::max_extruders)
            throw RuntimeError("Extruder " + std::to_string(extruder_id) + " is out of range.");
        std::string text = ppi.parser.process(templ, extruder_id, extra, &ppi.output_config, &ppi.context);
        ppi.validate_output_vector_variables();
        take_back_output_variables();
        return text;
    } catch (const std::runtime_error &error) {
        ppi.failed_templates.emplace(name, error.what());
        return "\n!!!!! Failed to process the custom G-code template " + name + "\n" + error.what() +
               "!!!!! End of an error report for the custom G-code template " + name + "\n\n";
    }
}

void GCode::collect_reserved_keywords(const std::string &source, const std::string &templ,
                                      std::vector<std::pair<std::string, std::string>> &found, size_t limit)
{
    if (found.size() >= limit)
        return;
    std::vector<std::string> tags;
    Zintra::find_reserved_keywords(templ, tags, limit);
    for (const std::string &tag : tags) {
        if (found.size() >= limit)
            break;
        found.emplace_back(source, tag);
    }
}

std::vector<std::pair<std::string, std::string>> GCode::find_reserved_keywords(const PrintConfig &config)
{
    constexpr size_t                                  limit = 5;
    std::vector<std::pair<std::string, std::string>> found;
    const std::pair<const char *, const ConfigOptionString *> templates[] = {
        {"Machine start G-code", &config.machine_start_gcode},
        {"Machine end G-code", &config.machine_end_gcode},
        {"Before layer change G-code", &config.before_layer_change_gcode},
        {"Layer change G-code", &config.layer_change_gcode},
        {"Time lapse G-code", &config.time_lapse_gcode},
        {"Change filament G-code", &config.change_filament_gcode},
        {"Printing by object G-code", &config.printing_by_object_gcode},
        {"Change extrusion role G-code", &config.change_extrusion_role_gcode},
        {"Pause G-code", &config.machine_pause_gcode},
        {"Template Custom G-code", &config.template_custom_gcode},
    };
    for (const auto &[source, option] : templates)
        collect_reserved_keywords(translate(source), option->value, found, limit);
    for (const std::string &templ : config.filament_start_gcode.values)
        collect_reserved_keywords(translate("Filament start G-code"), templ, found, limit);
    for (const std::string &templ : config.filament_end_gcode.values)
        collect_reserved_keywords(translate("Filament end G-code"), templ, found, limit);
    return found;
}

} // namespace Zintra
