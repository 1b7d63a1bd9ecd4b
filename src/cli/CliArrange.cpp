// Placing the first model's instances on one plate or over all plates before
// slicing, around locked plates, unprintable instances and wipe towers.
#include "cli/CliRun.hpp"
#include "cli/PlateThumbnailNames.hpp"

#include "arrange/Arrange.hpp"
#include "arrange/ArrangeSpacing.hpp"
#include "arrange/BedShrink.hpp"
#include "arrange/InstanceArrangeItem.hpp"
#include "config/PrintConfigEnums.hpp"
#include "format/project/ProjectPackageRecords.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <iostream>

namespace Zintra {

namespace {

using arrangement::ArrangePolygon;
using arrangement::ArrangePolygons;

bool global_print_by_object(const DynamicPrintConfig &config)
{
    const ConfigOption *sequence = config.find_option("print_sequence");
    return sequence && sequence->getInt() == psByObject;
}

// The plate prints object by object, by its own setting or the global one.
bool plate_prints_by_object(const GUI::PartPlate &plate, const DynamicPrintConfig &config)
{
    const int own = plate.get_print_sequence();
    return own == psByObject || (own == 2 && global_print_by_object(config));
}

double float_or(const DynamicPrintConfig &config, const char *key, double fallback)
{
    const ConfigOption *option = config.find_option(key);
    return option ? option->getFloat() : fallback;
}

void add_numbered(ArrangePolygons &list, ArrangePolygon item)
{
    item.item_id = int(list.size());
    list.push_back(std::move(item));
}

} // namespace

int CliRun::arrange_plates()
{
    CliRunState              &s      = m_state;
    const DynamicPrintConfig &config = m_cli.print_config;
    if (!m_plates)
        return 0;
    const int plate_count = m_plates->get_plate_count();
    if (s.plate_to_slice < 0 || s.plate_to_slice > plate_count) {
        BOOST_LOG_TRIVIAL(error) << boost::format("invalid plate id %1%, total %2%") % s.plate_to_slice % plate_count;
        return -2;
    }

    bool by_object = false;
    if (s.plate_to_slice >= 1) {
        const int own_sequence = m_plates->get_plate(s.plate_to_slice - 1)->get_print_sequence();
        if (own_sequence == 2 && global_print_by_object(config)) {
            BOOST_LOG_TRIVIAL(info) << boost::format("Check whether need to arrange by print_sequence: plate %1% print by object, set from global") %
                                           s.plate_to_slice;
            by_object = true;
        } else if (own_sequence == psByObject) {
            BOOST_LOG_TRIVIAL(info) << boost::format("Check whether need to arrange by print_sequence: plate %1% print by object, set from plate self") %
                                           s.plate_to_slice;
            by_object = true;
        }
        const ConfigOption *spiral = config.find_option("spiral_mode");
        if (s.duplicate_count >= 1 && spiral && spiral->getBool() && !by_object) {
            BOOST_LOG_TRIVIAL(warning) << "Spiral mode can not be duplicated under by-object print, skip duplicate";
            s.duplicate_count = 0;
        }
        if (s.duplicate_count >= 1)
            s.need_arrange = true;
    }

    if (!s.need_arrange && s.is_uvl_3mf && s.new_bed_state == 0 && s.plate_to_slice >= 1) {
        const double rod = float_or(config, "extruder_clearance_height_to_rod", 0.);
        const double lid = float_or(config, "extruder_clearance_height_to_lid", 0.);
        const double radius = float_or(config, "extruder_clearance_radius", 0.);
        const auto changed = [](float old_value, double current) { return old_value != 0.f && double(old_value) != current; };
        if ((changed(s.old_extruder_clearance_height_to_rod, rod) || changed(s.old_extruder_clearance_height_to_lid, lid) ||
             changed(s.old_extruder_clearance_radius, radius)) && by_object) {
            s.need_arrange = true;
            BOOST_LOG_TRIVIAL(info) << boost::format("old_height_to_rod %1%, old_height_to_lid %2%,  old_max_radius %3%, current height_to_rod %4%, "
                                                     "height_to_lid %5%, clearance_radius %6%, need arrange!") %
                                           s.old_extruder_clearance_height_to_rod % s.old_extruder_clearance_height_to_lid %
                                           s.old_extruder_clearance_radius % rod % lid % radius;
        }
    }

    s.oriented_or_arranged = s.oriented_or_arranged || s.need_arrange;
    BOOST_LOG_TRIVIAL(info) << boost::format("before arrange, need_arrange=%1%, duplicate_count %2%, filament_color_changed %3%") %
                                   s.need_arrange % s.duplicate_count % s.filament_color_changed;

    if (s.need_arrange || s.filament_color_changed)
        for (int i = 0; i < plate_count; ++i)
            if ((s.plate_to_slice == 0 || s.plate_to_slice == i + 1) && i < int(s.plate_data_list.size()))
                clear_loaded_thumbnails(*s.plate_data_list[i], i + 1);

    if (!s.need_arrange || m_cli.models.empty())
        return 0;
    if (s.duplicate_count >= 1) {
        BOOST_LOG_TRIVIAL(error) << "Zintra::CLI::run: repetitions are not supported by this build";
        return -2;
    }
    return arrange_first_model();
}

int CliRun::arrange_first_model()
{
    CliRunState              &s          = m_state;
    const DynamicPrintConfig &config     = m_cli.print_config;
    const bool                one_plate  = s.plate_to_slice != 0;
    m_arrange.clear();
    arrangement::ArrangeParams &params = m_arrange.params;

    if (one_plate) {
        GUI::PartPlate *plate = m_plates->get_plate(s.plate_to_slice - 1);
        m_arrange.is_seq_print = plate_prints_by_object(*plate, config);
        params.is_seq_print    = m_arrange.is_seq_print;
        m_plates->lock_plate(s.plate_to_slice - 1, false);
        m_plates->select_plate(s.plate_to_slice - 1);
        BOOST_LOG_TRIVIAL(info) << boost::format("plate %1% set to selected") % s.plate_to_slice;
        collect_plate_items(s.plate_to_slice - 1);
    } else {
        collect_all_plates_items();
    }

    params.allow_rotations                     = s.allow_rotations;
    params.allow_multi_materials_on_same_plate = s.allow_multicolor_oneplate;
    params.avoid_extrusion_cali_region         = s.avoid_extrusion_cali_region;
    params.clearance_height_to_rod             = float(float_or(config, "extruder_clearance_height_to_rod", 0.));
    params.clearance_height_to_lid             = float(float_or(config, "extruder_clearance_height_to_lid", 0.));
    params.clearance_radius                    = float(float_or(config, "extruder_clearance_radius", 0.));
    params.printable_height                    = float(float_or(config, "printable_height", 256.));
    params.min_obj_distance                    = 0;
    if (params.is_seq_print) {
        params.bed_shrink_x = 5.f;
        params.bed_shrink_y = 5.f;
    }
    const ConfigOption *structure = config.find_option("printer_structure");
    params.align_to_y_axis        = structure && structure->getInt() == 2;

    params.update_distance_from_config(config, m_arrange.selected);
    arrangement::update_selected_items_inflation(m_arrange.selected, config, params);
    arrangement::update_items_inflation(m_arrange.unselected, config, params);
    arrangement::align_items_to_y_axis(m_arrange.selected, config, params);
    const Points bed = arrangement::shrunk_bed_points(config, params);
    // Excluded regions keep 1 mm (in scaled units) from the objects.
    m_plates->preprocess_exclude_areas(params.excluded_regions, 1, float(scaled(1.)));

    std::string bed_text;
    for (size_t i = 0; i < bed.size() && i < 4; ++i)
        bed_text += (i ? ", " : "") + std::to_string(bed[i].x) + "," + std::to_string(bed[i].y);
    BOOST_LOG_TRIVIAL(debug) << "arrange bedpts:" << bed_text;
    BOOST_LOG_TRIVIAL(info) << "Arrange full params: " << params.to_json_text();
    BOOST_LOG_TRIVIAL(info) << boost::format("arrange: items selected before arranging: %1%") % m_arrange.selected.size();
    for (const ArrangePolygon &item : m_arrange.selected)
        BOOST_LOG_TRIVIAL(trace) << item.name << ", extruder: " << (item.extrude_ids.empty() ? 0 : item.extrude_ids.front())
                                 << ", bed: " << item.bed_idx << ", trans: " << item.translation.x << "," << item.translation.y;
    BOOST_LOG_TRIVIAL(info) << boost::format("arrange: items unselected before arranging: %1%") % m_arrange.unselected.size();
    for (const ArrangePolygon &item : m_arrange.unselected)
        BOOST_LOG_TRIVIAL(trace) << item.name << ", bed: " << item.bed_idx << ", trans: " << item.translation.x << ","
                                 << item.translation.y;

    params.progress = [](unsigned, std::string) {};
    BOOST_LOG_TRIVIAL(info) << boost::format("start %1% th arranging...") % 1;
    arrangement::arrange(m_arrange.selected, m_arrange.unselected, bed, params);
    arrangement::arrange(m_arrange.unprintable, {}, bed, params);
    BOOST_LOG_TRIVIAL(info) << boost::format("finished %1% th arranging...") % 1;

    const int code = apply_arrangement(one_plate);
    m_arrange.clear();
    return code;
}

void CliRun::collect_plate_items(int plate_index)
{
    Model           &model = m_cli.models.front();
    GUI::PartPlate  *plate = m_plates->get_plate(plate_index);
    for (size_t o = 0; o < model.objects.size(); ++o) {
        ModelObject *object = model.objects[o];
        for (size_t i = 0; i < object->instances.size(); ++i) {
            ModelInstance *instance = object->instances[i];
            const bool     on_plate = plate->contains_instance(int(o), int(i)) || plate->intersect_instance(int(o), int(i));
            ArrangePolygon item     = get_instance_arrange_poly(instance, m_cli.print_config);
            const bool     printable = instance->printable && object->printable;
            const bool locked = m_plates->preprocess_arrange_polygon_locked_plate(int(o), int(i), item, on_plate);
            BOOST_LOG_TRIVIAL(info) << boost::format("name %4% in_plate %1% printable %2%, locked %3%") % on_plate % printable % locked %
                                           item.name;
            if (locked) {
                BOOST_LOG_TRIVIAL(debug) << boost::format("arrange: skip locked instance, obj_id %1%, name %2%") % o % item.name;
                add_numbered(m_arrange.locked, std::move(item));
            } else {
                add_numbered(!printable ? m_arrange.unprintable : on_plate ? m_arrange.selected : m_arrange.unselected, std::move(item));
            }
        }
    }
    add_plate_wipe_tower_placeholder(plate_index);
    m_plates->preprocess_exclude_areas(m_arrange.unselected, m_state.plate_to_slice);
}

void CliRun::collect_all_plates_items()
{
    Model &model = m_cli.models.front();
    for (size_t o = 0; o < model.objects.size(); ++o) {
        ModelObject *object = model.objects[o];
        for (size_t i = 0; i < object->instances.size(); ++i) {
            ModelInstance *instance = object->instances[i];
            ArrangePolygon item     = get_instance_arrange_poly(instance, m_cli.print_config);
            if (m_plates->preprocess_arrange_polygon(int(o), int(i), item, true)) {
                std::cout << "Zintra::CLI::run" << boost::format(": skip locked instance, obj_id %1%, instance_id %2%") % o % i << std::endl;
                add_numbered(m_arrange.locked, std::move(item));
            } else {
                // Numbered by the selected list either way, as the nesting expects.
                item.item_id = int(m_arrange.selected.size());
                (instance->printable && object->printable ? m_arrange.selected : m_arrange.unprintable).push_back(std::move(item));
            }
        }
    }
    m_arrange.is_seq_print        = global_print_by_object(m_cli.print_config);
    m_arrange.params.is_seq_print = m_arrange.is_seq_print;
    m_plates->preprocess_exclude_areas(m_arrange.unselected, 16);
    add_all_plates_wipe_tower_placeholders();
}

int CliRun::apply_arrangement(bool one_plate)
{
    const int plate_index = m_state.plate_to_slice - 1;
    int       highest_bed = 0;
    if (one_plate) {
        m_plates->clear(false, false, true, plate_index);
        for (ArrangePolygon &item : m_arrange.selected) {
            m_plates->postprocess_bed_index_for_current_plate(item);
            if (item.bed_idx != plate_index) {
                BOOST_LOG_TRIVIAL(error) << "Zintra::CLI::run"
                                         << boost::format(":arrange failed: ap.name %1% ap.bed_idx %2%, plate index %3%") % item.name %
                                                item.bed_idx % plate_index;
                return -21;
            }
            highest_bed = std::max(highest_bed, item.bed_idx);
        }
    } else {
        m_plates->clear(false, false, false, -1);
        for (ArrangePolygon &item : m_arrange.selected) {
            m_plates->postprocess_bed_index_for_selected(item);
            highest_bed = std::max(highest_bed, item.bed_idx);
            BOOST_LOG_TRIVIAL(trace) << "after arrange: name=" << item.name
                                     << boost::format(",bed_id %1%, trans {%2%,%3%}") % item.bed_idx % item.translation.x %
                                            item.translation.y;
        }
    }

    const auto place = [&](ArrangePolygon &item, bool selected) {
        m_plates->postprocess_arrange_polygon(item, selected);
        if (item.setter && item.setter_applied++ == 0)
            item.setter(item);
    };
    for (ArrangePolygon &item : m_arrange.locked) {
        place(item, false);
        highest_bed = std::max(highest_bed, item.bed_idx);
    }
    for (ArrangePolygon &item : m_arrange.selected)
        place(item, true);
    for (ArrangePolygon &item : m_arrange.unselected)
        if (!item.is_virtual)
            place(item, false);
    for (ArrangePolygon &item : m_arrange.unprintable) {
        item.bed_idx = highest_bed + 1;
        BOOST_LOG_TRIVIAL(debug) << "Zintra::CLI::run"
                                 << boost::format(":arrange m_unprintable: name: %4%, bed_id %1%, trans {%2%,%3%}") % item.bed_idx %
                                        unscaled(item.translation.x) % unscaled(item.translation.y) % item.name;
        place(item, true);
    }
    if (one_plate)
        m_plates->rebuild_plates_after_arrangement(false, true, plate_index);
    else
        m_plates->rebuild_plates_after_arrangement(true, false, -1);
    return 0;
}

} // namespace Zintra
