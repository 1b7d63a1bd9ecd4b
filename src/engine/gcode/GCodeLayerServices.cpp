// The generator's per-height services: the layer change, the custom G-code of
// a height, bed temperatures by plate type, the processor set-up, the check
// of failed templates, the preamble and the time-lapse block.
#include "gcode/GCode.hpp"

#include "gcode/GCodeCommentTags.hpp"
#include "gcode/GCodeProcessor.hpp"
#include "model/CustomGcodeInfo.hpp"
#include "platform/Translation.hpp"
#include "print/Layer.hpp"
#include "print/Print.hpp"

#include <array>
#include <cmath>

namespace Zintra {

namespace {

struct BedTemperatureKeys
{
    const char *other_layers;
    const char *first_layer;
};

// Plate types 1 to 5.
constexpr std::array<BedTemperatureKeys, 5> bed_temperature_keys = {{
    {"cool_plate_temp", "cool_plate_temp_initial_layer"},
    {"eng_plate_temp", "eng_plate_temp_initial_layer"},
    {"hot_plate_temp", "hot_plate_temp_initial_layer"},
    {"textured_plate_temp", "textured_plate_temp_initial_layer"},
    {"textured_cool_plate_temp", "textured_cool_plate_temp_initial_layer"},
}};

const BedTemperatureKeys *keys_of(int bed_type)
{
    return bed_type >= 1 && bed_type <= int(bed_temperature_keys.size()) ? &bed_temperature_keys[size_t(bed_type - 1)]
                                                                        : nullptr;
}

// Custom G-code item types.
constexpr int pause_item    = 1;
constexpr int template_item = 3;

} // namespace

bool GCode::is_uvl_printer() const { return m_print != nullptr && m_print->is_uvl_printer; }

bool GCode::is_first_layer() const
{
    return m_layer != nullptr && m_layer->id() == 0 && std::abs(m_layer->print_z - m_layer->height) < 1e-4;
}

void GCode::check_failed_templates() const
{
    const auto &failed = m_placeholder_parser_integration.failed_templates;
    if (failed.empty())
        return;
    std::string message = translate("Failed to generate gcode for invalid custom G-code.\n\n");
    for (const auto &[name, error] : failed)
        message += name + " " + error + "\n";
    message += translate("Please check the custom G-code or use the default custom G-code.");
    throw PlaceholderParserError(message);
}

bool GCode::setup_processor(const PrintConfig &config, GCodeProcessor &processor)
{
    const GCodeFlavor flavor = config.gcode_flavor.value;
    const bool silent = (flavor == gcfMarlinLegacy || flavor == gcfMarlinFirmware) && config.silent_mode.value;
    processor.result().reset();
    processor.enable_silent_estimate(silent);
    return silent;
}

std::string GCode::bed_temp_key(int bed_type)
{
    const BedTemperatureKeys *keys = keys_of(bed_type);
    return keys ? keys->other_layers : "";
}

std::string GCode::bed_temp_key_first_layer(int bed_type)
{
    const BedTemperatureKeys *keys = keys_of(bed_type);
    return keys ? keys->first_layer : "";
}

int GCode::bed_temperature(unsigned int extruder_id, bool first_layer, int bed_type) const
{
    const std::string key = first_layer ? bed_temp_key_first_layer(bed_type) : bed_temp_key(bed_type);
    if (key.empty())
        return 0;
    const auto *temperatures = dynamic_cast<const ConfigOptionInts *>(m_config.find_option(key));
    if (temperatures == nullptr || temperatures->values.empty())
        return 0;
    return temperatures->get_at(extruder_id);
}

std::string GCode::move_to_layer(double print_z)
{
    std::string text;
    if (m_layer_count != 0) {
        ++m_layer_index;
        text += m_writer.report_progress(unsigned(m_layer_index), m_layer_count, false);
    }
    const double       z  = print_z + m_config.z_offset.value;
    const unsigned int id = current_extruder_id();
    if (m_config.retract_when_changing_layer.get_at(id) && m_writer.moves_z(z)) {
        LiftKind lift = LiftKind::Normal;
        switch (m_config.z_hop_types.get_at(id)) {
        case 0:
        case 3: lift = LiftKind::Spiral; break;
        case 2: lift = LiftKind::Slope; break;
        default: break;
        }
        text += retract(false, false, lift);
    }
    m_writer.flush_object_labels(text);
    if (spiral_vase_active)
        text += m_writer.travel_z(z, "move to next layer (" + std::to_string(m_layer_index) + ")");
    else
        m_layer_lift_pending = true;
    m_nominal_z = z;
    return text;
}

std::string GCode::height_custom_gcode(const CustomGcodeItem *item, unsigned int extruder_id)
{
    if (item == nullptr)
        return {};
    std::string text;
    if (item->type == pause_item) {
        text += ";" + comment_tag(GCodeTag::PausePrint) + "\n";
        text += evaluate_custom_gcode("machine_pause_gcode", m_config.machine_pause_gcode.value, extruder_id);
        text += "\n";
    } else {
        text += ";" + comment_tag(GCodeTag::CustomCode) + "\n";
        if (item->type == template_item)
            text += evaluate_custom_gcode("template_custom_gcode", m_config.template_custom_gcode.value, extruder_id);
        else
            text += item->extra;
    }
    return text + "\n";
}

std::string GCode::preamble()
{
    std::string text = m_writer.preamble();
    m_writer.travel_z(m_config.z_offset.value);
    return text;
}

std::string GCode::timelapse_gcode(double print_z)
{
    if (m_config.time_lapse_gcode.value.empty())
        return {};
    DynamicConfig extra;
    extra.set_key_value("layer_num", std::make_unique<ConfigOptionInt>(m_layer_index));
    extra.set_key_value("layer_z", std::make_unique<ConfigOptionFloat>(print_z));
    extra.set_key_value("max_layer_z", std::make_unique<ConfigOptionFloat>(float(m_max_layer_z)));
    return evaluate_custom_gcode("timelapse_gcode", m_config.time_lapse_gcode.value, current_extruder_id(), &extra) +
           "\n";
}

} // namespace Zintra
