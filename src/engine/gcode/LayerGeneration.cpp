// The G-code of one print height: header and per-layer templates, the
// second-layer transition, then every extrusion grouped by extruder, island
// and region and written extruder by extruder and instance by instance.
#include "gcode/GCode.hpp"

#include "gcode/CustomGCodeScan.hpp"
#include "gcode/GCodeCommentTags.hpp"
#include "gcode/ToolOrdering.hpp"
#include "gcode/WipeTowerIntegration.hpp"
#include "model/Model.hpp"
#include "platform/Exception.hpp"
#include "print/ExtrusionEntityCollection.hpp"
#include "print/Layer.hpp"
#include "print/Print.hpp"
#include "print/PrintObject.hpp"
#include "print/PrintRegion.hpp"

#include <algorithm>
#include <boost/format.hpp>
#include <cmath>

namespace Zintra {

namespace {

std::string printf_g(const char *format, double value)
{
    return (boost::format(format) % value).str();
}

// Slot of a layer region in the island's region list: its print region id,
// else its position in the layer.
size_t region_slot(const LayerRegion &layerm, size_t position)
{
    const int id = layerm.region().print_region_id();
    return id >= 0 ? size_t(id) : position;
}

std::vector<const PrintRegion *> layer_print_regions(const Layer &layer)
{
    std::vector<const PrintRegion *> regions;
    for (size_t i = 0; i < layer.region_count(); ++i) {
        const LayerRegion *layerm = layer.get_region(i);
        if (layerm == nullptr)
            continue;
        const size_t slot = region_slot(*layerm, i);
        if (regions.size() <= slot)
            regions.resize(slot + 1, nullptr);
        regions[slot] = &layerm->region();
    }
    return regions;
}

bool regions_have_infill(const std::vector<IslandRegionExtrusions> &regions)
{
    return std::any_of(regions.begin(), regions.end(),
                       [](const IslandRegionExtrusions &region) { return !region.infill_entities.empty(); });
}

// An object name fit for one comment line: control characters become "_".
std::string comment_safe(std::string name)
{
    for (char &c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '_';
    return name;
}

struct InstanceEntry
{
    ExtruderObjectEntry *entry;
    size_t               pair_index;
    const PrintInstance *instance;
};

// Island of the layer whose box and contour hold the point; the extra last
// island when none does.
size_t island_of(const Layer &layer, const std::vector<size_t> &test_order, const std::vector<BoundingBox> &boxes,
                 const Point &point)
{
    for (size_t island : test_order) {
        const BoundingBox &box = boxes[island];
        if (point.x >= box.min.x && point.x < box.max.x && point.y >= box.min.y && point.y < box.max.y &&
            layer.lslices[island].contains(point, false))
            return island;
    }
    return layer.lslices.size();
}

} // namespace

GCode::GCode()  = default;
GCode::~GCode() = default;

void GCode::set_wipe_tower(std::unique_ptr<WipeTowerIntegration> tower) { m_wipe_tower = std::move(tower); }

void GCode::group_support(const ObjectLayerPair &pair, size_t pair_index, size_t pair_count, const LayerTools &tools,
                          ExtruderEntries &by_extruder) const
{
    const SupportLayer *support = pair.support_layer;
    if (support == nullptr || support->support_fills.empty())
        return;
    const ExtrusionRole role          = support->support_fills.role();
    const bool          has_base      = role == ExtrusionRole::Multiple || role == ExtrusionRole::Support ||
                                        role == ExtrusionRole::SupportTransition;
    const bool          has_interface = role == ExtrusionRole::Multiple || role == ExtrusionRole::SupportInterface;
    const PrintObjectConfig &config   = pair.object->config();
    const unsigned int  first         = tools.extruder_order.front();
    const auto soluble = [this](unsigned int id) { return m_config.filament_soluble.get_at(id); };
    int support_extruder   = config.support_filament.value - 1;
    int interface_extruder = config.support_interface_filament.value - 1;
    if (support_extruder < 0 && interface_extruder >= 0) {
        support_extruder = int(first);
        for (unsigned int id : tools.extruder_order)
            if (!soluble(id) && int(id) != interface_extruder) {
                support_extruder = int(id);
                break;
            }
    } else if (support_extruder < 0 || interface_extruder < 0) {
        int common = int(first);
        if (soluble(first))
            for (unsigned int id : tools.extruder_order)
                if (!soluble(id)) {
                    common = int(id);
                    break;
                }
        if (support_extruder < 0)
            support_extruder = common;
        if (interface_extruder < 0)
            interface_extruder = common;
    }
    const bool shared = !has_base || support_extruder == interface_extruder;
    ExtruderObjectEntry &entry = entry_for_extruder(
        by_extruder, unsigned(has_base ? support_extruder : interface_extruder), pair_index, pair_count);
    entry.support      = &support->support_fills;
    entry.support_role = shared ? ExtrusionRole::Multiple : ExtrusionRole::Support;
    if (!shared && has_interface) {
        ExtruderObjectEntry &interface = entry_for_extruder(by_extruder, unsigned(interface_extruder), pair_index, pair_count);
        interface.support      = &support->support_fills;
        interface.support_role = ExtrusionRole::SupportInterface;
    }
}

void GCode::group_regions(const ObjectLayerPair &pair, size_t pair_index, size_t pair_count, const LayerTools &tools,
                          ExtruderEntries &by_extruder) const
{
    const Layer *layer = pair.object_layer;
    if (layer == nullptr)
        return;
    std::vector<BoundingBox> boxes;
    for (const ExPolygon &island : layer->lslices)
        boxes.push_back(island.contour.bounding_box());
    std::vector<size_t> test_order(boxes.size());
    for (size_t i = 0; i < test_order.size(); ++i)
        test_order[i] = i;
    const auto area = [&boxes](size_t i) {
        const Point size = boxes[i].size();
        return double(size.x) * double(size.y);
    };
    std::stable_sort(test_order.begin(), test_order.end(), [&](size_t a, size_t b) { return area(a) < area(b); });
    const size_t region_count = layer_print_regions(*layer).size();

    for (size_t r = 0; r < layer->region_count(); ++r) {
        const LayerRegion *layerm = layer->get_region(r);
        if (layerm == nullptr)
            continue;
        const size_t slot = region_slot(*layerm, r);
        for (IslandExtrusionKind kind : { IslandExtrusionKind::Infill, IslandExtrusionKind::Perimeters }) {
            const ExtrusionEntityCollection &source =
                kind == IslandExtrusionKind::Infill ? layerm->fills : layerm->perimeters;
            for (const ExtrusionEntity *member : source.entities) {
                const auto *collection = dynamic_cast<const ExtrusionEntityCollection *>(member);
                if (collection == nullptr || collection->empty())
                    continue;
                unsigned int extruder = tools.collection_extruder(*collection, layerm->region());
                if (!tools.uses_extruder(extruder))
                    extruder = tools.extruder_order.back();
                ExtruderObjectEntry &entry = entry_for_extruder(by_extruder, extruder, pair_index, pair_count);
                if (entry.islands.empty())
                    entry.islands.resize(layer->lslices.size() + 1);
                IslandWork &island = entry.islands[island_of(*layer, test_order, boxes, collection->first_point())];
                if (island.regions.empty())
                    island.regions.resize(std::max(region_count, slot + 1));
                island.regions[slot].append(kind, *collection, nullptr);
            }
        }
    }
}

std::string GCode::encode_label_mask(const std::vector<uint64_t> &label_ids) const
{
    uint64_t mask = 0;
    for (uint64_t id : label_ids) {
        const auto found = std::lower_bound(label_object_ids.begin(), label_object_ids.end(), id);
        if (found == label_object_ids.end() || *found != id)
            throw LogicError("Unknown label object id!");
        mask |= uint64_t(1) << (size_t(found - label_object_ids.begin()) % 64);
    }
    if (mask == 0)
        throw LogicError("Label object id error!");
    uint8_t bytes[8];
    for (size_t i = 0; i < 8; ++i)
        bytes[i] = uint8_t(mask >> (8 * i));
    char text[12];
    return std::string(text, base64_encode(text, bytes, sizeof(bytes)));
}

std::string GCode::object_start_label(const PrintInstance &instance) const
{
    const uint64_t label_id = instance.model_instance != nullptr ? instance.model_instance->label_id() : 0;
    if (is_uvl_printer())
        return "; start printing object, unique label id: " + std::to_string(label_id) + "\nM624 " +
               encode_label_mask({ label_id }) + "\n";
    switch (m_config.gcode_flavor.value) {
    case gcfKlipper: return "EXCLUDE_OBJECT_START NAME=" + label_name(*instance.print_object, instance.index_in_object) + "\n";
    case gcfMarlinLegacy:
    case gcfMarlinFirmware:
    case gcfRepRapFirmware: return "M486 S" + std::to_string(instance.index_in_print) + "\n";
    default: return {};
    }
}

std::string GCode::object_end_label(const PrintInstance &instance) const
{
    const uint64_t label_id = instance.model_instance != nullptr ? instance.model_instance->label_id() : 0;
    if (is_uvl_printer())
        return "; stop printing object, unique label id: " + std::to_string(label_id) + "\nM625\n";
    switch (m_config.gcode_flavor.value) {
    case gcfKlipper: return "EXCLUDE_OBJECT_END NAME=" + label_name(*instance.print_object, instance.index_in_object) + "\n";
    case gcfMarlinLegacy:
    case gcfMarlinFirmware:
    case gcfRepRapFirmware: return "M486 S-1\n";
    default: return {};
    }
}

std::string GCode::extrude_brim_of(const ExtrusionEntityCollection &brim)
{
    std::string text;
    set_origin(0., 0.);
    m_travel_planner.route_outside = true;
    for (const ExtrusionEntity *entity : brim.entities)
        text += extrude_entity(*entity, "brim", m_config.support_speed.value);
    m_travel_planner.route_outside = false;
    m_travel_planner.skip_once     = true;
    return text;
}

std::string GCode::calibration_adjustments(const CalibParams &calib, double print_z)
{
    const auto set_outer_wall_speed = [this](double speed) {
        m_calibration_overrides.set_key_value("outer_wall_speed", std::make_unique<ConfigOptionFloat>(std::round(speed)));
    };
    switch (calib.mode) {
    case 3: return m_writer.set_pressure_advance(calib.start + calib.step * double(int(print_z)));
    case 5: return m_writer.set_nozzle_temperature(int(calib.start - 5. * double(int(print_z / 10.001))), false, -1);
    case 6: set_outer_wall_speed(calib.start + print_z * calib.step); return {};
    case 7: set_outer_wall_speed(calib.start + std::floor(print_z / 5.) * calib.step); return {};
    case 8: {
        const double length = calib.start + std::floor(std::max(print_z - 0.4, 0.)) * calib.step;
        m_writer.config.retraction_length.values = { length };
        return (boost::format("; Calib_Retraction_tower: Z_HEIGHT: %g, length:%g\n") % print_z % length).str();
    }
    default: return {};
    }
}

LayerResult GCode::generate_layer_gcode(const Print &print, const std::vector<ObjectLayerPair> &pairs, LayerTools &tools,
                                        bool last_layer, const std::vector<const PrintInstance *> *ordering,
                                        size_t single_instance)
{
    const Layer *object_layer = nullptr, *support_layer = nullptr;
    bool         raft_layer = false;
    for (const ObjectLayerPair &pair : pairs) {
        if (object_layer == nullptr && pair.object_layer != nullptr)
            object_layer = pair.object_layer;
        if (support_layer == nullptr && pair.support_layer != nullptr) {
            support_layer = pair.support_layer;
            raft_layer    = support_layer->id() < size_t(pair.object->slicing_parameters().raft_layers());
        }
    }
    const Layer &layer = object_layer != nullptr ? *object_layer : *support_layer;
    LayerResult  result{ {}, layer.id(), false, last_layer, false };
    if (tools.extruder_order.empty())
        return result;

    const double print_z     = layer.print_z;
    const bool   first_layer = layer.id() == 0 && std::abs(print_z - layer.height) < 1e-4;
    m_writer.first_layer     = first_layer;
    const unsigned int first_extruder = tools.extruder_order.front();
    if (layer.object() != nullptr)
        static_cast<PrintObjectConfig &>(m_config) = layer.object()->config();

    loop_clipping = true;
    if (spiral_vase_active && pairs.size() == 1 && support_layer == nullptr && object_layer != nullptr) {
        bool spiral = (layer.id() > 0 || !print.has_brim()) && layer.id() >= size_t(std::max(0, m_config.skirt_height.value)) &&
                      !print.has_infinite_skirt();
        for (const LayerRegion *layerm : object_layer->regions())
            spiral = spiral && layerm != nullptr &&
                     layer.id() >= size_t(std::max(0, layerm->region().config().bottom_shell_layers.value)) &&
                     layerm->perimeters.entities.size() <= 1 && layerm->fills.empty();
        result.spiral_vase_layer = spiral;
        loop_clipping            = !spiral;
    }

    std::string text = ";" + comment_tag(GCodeTag::LayerChange) + "\n";
    text += printf_g(is_uvl_printer() ? "; Z_HEIGHT: %g\n" : ";Z:%g\n", print_z);
    const float height = first_layer ? float(print_z) : float(print_z) - m_last_layer_z;
    text += ";" + comment_tag(GCodeTag::Height) + printf_g("%g", height) + "\n";
    m_last_layer_z = float(print_z);
    m_max_layer_z  = std::max(m_max_layer_z, double(m_last_layer_z));
    m_last_height_f = height;

    const auto layer_vars = [&](int layer_num) {
        DynamicConfig vars;
        vars.set_key_value("layer_num", std::make_unique<ConfigOptionInt>(layer_num));
        vars.set_key_value("layer_z", std::make_unique<ConfigOptionFloat>(print_z));
        vars.set_key_value("max_layer_z", std::make_unique<ConfigOptionFloat>(m_max_layer_z));
        return vars;
    };
    if (!m_config.before_layer_change_gcode.value.empty()) {
        const DynamicConfig vars = layer_vars(m_layer_index + 1);
        text += evaluate_custom_gcode("before_layer_change_gcode", m_config.before_layer_change_gcode.value,
                                      current_extruder_id(), &vars) + "\n";
    }
    text += move_to_layer(print_z);
    m_layer = &layer;
    if (!m_config.time_lapse_gcode.value.empty())
        text += timelapse_gcode(print_z);
    if (!m_config.layer_change_gcode.value.empty()) {
        const DynamicConfig vars = layer_vars(m_layer_index);
        text += evaluate_custom_gcode("layer_change_gcode", m_config.layer_change_gcode.value, current_extruder_id(), &vars) +
                "\n";
    }
    text += ";_SET_FAN_SPEED_CHANGING_LAYER\n";
    text += calibration_adjustments(print.calib_params(), print_z);

    if (first_layer) {
        if (m_config.default_acceleration.value > 0 && m_config.initial_layer_acceleration.value > 0)
            text += m_writer.set_acceleration(AccelerationKind::Print,
                                              unsigned(std::floor(m_config.initial_layer_acceleration.value + 0.5)));
        if (m_config.default_jerk.value > 0 && m_config.initial_layer_jerk.value > 0)
            text += m_writer.set_jerk(m_config.initial_layer_jerk.value);
    } else if (!second_layer_done) {
        if (is_uvl_printer())
            text += "; open powerlost recovery\nM1003 S1\n";
        if (m_config.default_acceleration.value > 0 && m_config.initial_layer_acceleration.value > 0)
            text += m_writer.set_acceleration(AccelerationKind::Print,
                                              unsigned(std::floor(m_config.default_acceleration.value + 0.5)));
        if (m_config.default_jerk.value > 0 && m_config.initial_layer_jerk.value > 0)
            text += m_writer.set_jerk(m_config.default_jerk.value);
        const bool only_current = m_config.single_extruder_multi_material.value || ooze_prevention.enabled;
        for (const Extruder &extruder : m_writer.extruders()) {
            if (only_current && m_writer.extruder() != nullptr && extruder.id() != m_writer.extruder()->id())
                continue;
            const int t = m_config.nozzle_temperature.get_at(extruder.id());
            if (t > 0 && t != m_config.nozzle_temperature_initial_layer.get_at(extruder.id()))
                text += m_writer.set_nozzle_temperature(t, false, int(extruder.id()));
        }
        text += m_writer.set_bed_temperature(bed_temperature(first_extruder, false, m_config.curr_bed_type.value), false);
        second_layer_done = true;
    }
    if (single_instance == all_instances)
        text += height_custom_gcode(tools.custom_event.get(), current_extruder_id());

    ExtruderEntries by_extruder;
    for (size_t i = 0; i < pairs.size(); ++i) {
        group_support(pairs[i], i, pairs.size(), tools, by_extruder);
        group_regions(pairs[i], i, pairs.size(), tools, by_extruder);
    }
    const bool wipe_tower_here = tools.tower_printed && m_wipe_tower != nullptr;
    if (m_wipe_tower != nullptr)
        m_wipe_tower->first_tool_change_of_height = true;

    for (size_t e = 0; e < tools.extruder_order.size(); ++e) {
        const unsigned int extruder_id = tools.extruder_order[e];
        if (wipe_tower_here) {
            if (!m_wipe_tower->is_empty_tower_gcode(*this, int(extruder_id), e + 1 == tools.extruder_order.size()))
                text += m_wipe_tower->tool_change(*this, int(extruder_id), e + 1 == tools.extruder_order.size());
        } else
            text += set_extruder(extruder_id, print_z);
        if (m_config.skirt_type.value == stCombined && !print.skirt.empty())
            text += extrude_skirt(print.skirt, Vec2d::Zero(), tools, layer, extruder_id);

        auto found = by_extruder.find(extruder_id);
        if (found == by_extruder.end())
            continue;
        std::vector<ExtruderObjectEntry> &entries = found->second;
        std::vector<InstanceEntry>        instances;
        if (ordering != nullptr) {
            for (const PrintInstance *instance : *ordering)
                for (size_t i = 0; i < pairs.size(); ++i)
                    if (pairs[i].object == instance->print_object) {
                        instances.push_back({ &entries[i], i, instance });
                        break;
                    }
        } else {
            for (size_t i = 0; i < pairs.size(); ++i)
                if (pairs[i].object != nullptr && single_instance < pairs[i].object->instances().size())
                    instances.push_back({ &entries[i], i, &pairs[i].object->instances()[single_instance] });
        }
        for (const InstanceEntry &item : instances)
            text += extrude_instance(print, pairs[item.pair_index], *item.entry, *item.instance);
    }
    if (first_layer)
        for (const auto &[extruder_id, entries] : by_extruder)
            if (!entries.empty())
                first_layer_extruders.insert(extruder_id);

    result.gcode       = std::move(text);
    result.flush_after = object_layer != nullptr || raft_layer || last_layer;
    return result;
}

std::string GCode::extrude_instance(const Print &print, const ObjectLayerPair &pair, ExtruderObjectEntry &entry,
                                    const PrintInstance &instance)
{
    const PrintObject &object = *pair.object;
    std::string        text;
    static_cast<PrintObjectConfig &>(m_config) = object.config();
    const Layer *own_layer = pair.object_layer != nullptr ? pair.object_layer : static_cast<const Layer *>(pair.support_layer);
    m_layer = own_layer;
    if (m_config.reduce_crossing_wall.value && own_layer != nullptr)
        m_travel_planner.prepare_layer(*own_layer);
    const std::string object_name =
        object.model_object() != nullptr ? comment_safe(object.model_object()->name) : std::string();
    const std::string copy_text = " id:" + std::to_string(object.label_index) + " copy " +
                                  std::to_string(instance.index_in_object) + "\n";
    if (m_config.gcode_label_objects.value)
        text += "; printing object " + object_name + copy_text;
    if (object_labels_enabled)
        m_writer.pending_object_start = object_start_label(instance);

    const Vec2d shift(unscaled(double(instance.shift.x)), unscaled(double(instance.shift.y)));
    const auto  place = [&]() {
        if (m_last_object_copy != std::make_pair(&object, instance.shift))
            m_travel_planner.route_outside_once = true;
        m_last_object_copy = std::make_pair(&object, instance.shift);
        set_origin(shift);
    };
    place();
    if (entry.support != nullptr) {
        m_layer = pair.support_layer;
        if (auto brim = print.support_brim_map.find(object.id());
            supports_with_brim.count(object.id()) && brim != print.support_brim_map.end()) {
            text += extrude_brim_of(brim->second);
            supports_with_brim.erase(object.id());
        }
        place();
        text += extrude_support(entry.support->no_sort ? *entry.support
                                                       : ExtrusionEntityCollection::chained_path_from(entry.support->entities, m_last_pos, entry.support_role));
        m_layer = own_layer;
    }
    const std::vector<const PrintRegion *> print_regions =
        pair.object_layer != nullptr ? layer_print_regions(*pair.object_layer) : std::vector<const PrintRegion *>();
    const bool first_layer = m_writer.first_layer;
    for (IslandWork &island : entry.islands) {
        if (objects_with_brim.count(object.id())) {
            // A missing brim of an object listed as having one is a fault of the print.
            text += extrude_brim_of(print.brim_map.at(object.id()));
            objects_with_brim.erase(object.id());
        }
        place();
        const std::vector<IslandRegionExtrusions> &regions = island.regions;
        if (!m_config.is_infill_first.value || first_layer) {
            text += extrude_perimeters(print_regions, regions);
            text += extrude_infill(print_regions, regions, false);
        } else {
            text += extrude_infill(print_regions, regions, false);
            text += extrude_perimeters(print_regions, regions);
        }
        text += extrude_infill(print_regions, regions, true);
    }
    if (m_config.gcode_label_objects.value)
        text += "; stop printing object " + object_name + copy_text;
    if (!m_writer.pending_object_start.empty())
        m_writer.pending_object_start.clear();
    else if (object_labels_enabled)
        m_writer.pending_object_end = object_end_label(instance);
    return text;
}

} // namespace Zintra
