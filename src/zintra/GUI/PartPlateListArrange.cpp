// Arrangement around the plates: the nesting engine fills beds 0, 1, 2...
// in a plate's own frame; these hooks move items into and out of that frame
// and map beds to plates, skipping locked plates.
#include "zintra/GUI/PartPlateList.hpp"

#include "arrange/ArrangePolygon.hpp"
#include "model/Model.hpp"
#include "zintra/GUI/PartPlateLog.hpp"

#include <algorithm>
#include <cmath>

namespace Zintra::GUI {

namespace {

Polygon scaled_rectangle(const Vec2d &min, const Vec2d &max)
{
    return Polygon({ Point(scaled(min.x()), scaled(min.y())), Point(scaled(max.x()), scaled(min.y())),
                     Point(scaled(max.x()), scaled(max.y())), Point(scaled(min.x()), scaled(max.y())) });
}

void append_region_per_plate(std::vector<arrangement::ArrangePolygon> &items, const Polygon &outline, int num_plates,
                             float inflation, const std::string &name, bool nonpreferred)
{
    for (int plate = 0; plate < num_plates; ++plate) {
        arrangement::ArrangePolygon item;
        item.poly.contour              = outline;
        item.translation               = Point(0, 0);
        item.rotation                  = 0.;
        item.bed_idx                   = plate;
        item.is_virtual                = true;
        item.is_extrusion_cali_region  = nonpreferred;
        item.height                    = 1.;
        item.name                      = name;
        item.inflation                 = coord_t(inflation);
        items.push_back(std::move(item));
    }
}

double mm(coord_t units) { return unscaled(double(units)); }

} // namespace

void PartPlateList::shift_to_plate_frame(arrangement::ArrangePolygon &item, int plate_index, int direction) const
{
    const int columns = std::max(m_plate_cols, 1);
    item.plate_row    = plate_index / columns;
    item.plate_col    = plate_index % columns;
    item.translation.x += direction * scaled(plate_stride_x() * item.plate_col);
    item.translation.y -= direction * scaled(plate_stride_y() * item.plate_row);
}

bool PartPlateList::preprocess_arrange_polygon(int obj_index, int instance_index, arrangement::ArrangePolygon &item,
                                               bool selected) const
{
    int locked_before = 0;
    for (int i = 0; i < get_plate_count(); ++i) {
        const PartPlate &plate = *m_plate_list[i];
        if (!plate.contains_instance(obj_index, instance_index)) {
            locked_before += plate.is_locked() ? 1 : 0;
            continue;
        }
        if (plate.is_locked() || !selected) {
            item.bed_idx = plate.is_locked() ? i : i - locked_before;
            shift_to_plate_frame(item, i, -1);
        }
        PLATE_LOG(debug, "PartPlateList") << boost::format(": obj_id %1% instance_id %2% already in plate %3%, locked %4%, row %5%, col %6%\n")
                                                 % obj_index % instance_index % i % plate.is_locked() % item.plate_row % item.plate_col;
        return plate.is_locked();
    }
    if (!selected)
        item.bed_idx = max_plate_count;
    PLATE_LOG(debug, "PartPlateList") << boost::format(": not in any plates, bed_idx %1%, translation(x) %2%, (y) %3%") % item.bed_idx
                                             % mm(item.translation.x) % mm(item.translation.y);
    return false;
}

bool PartPlateList::preprocess_arrange_polygon_locked_plate(int obj_index, int instance_index, arrangement::ArrangePolygon &item,
                                                            bool selected) const
{
    if (selected)
        return false;
    const int index = find_instance(obj_index, instance_index);
    if (index == -1) {
        item.bed_idx = max_plate_count;
        return true;
    }
    item.bed_idx = index;
    shift_to_plate_frame(item, index, -1);
    return true;
}

bool PartPlateList::preprocess_exclude_areas(std::vector<arrangement::ArrangePolygon> &fixed_items, int num_plates,
                                             float inflation) const
{
    if (m_bed_exclude_areas.empty() || m_plate_list.empty() || m_plate_list[0]->get_exclude_bounding_boxes().empty())
        return false;
    const std::vector<BoundingBoxf3> &boxes = m_plate_list[0]->get_exclude_bounding_boxes();
    for (size_t n = 0; n < boxes.size(); ++n)
        append_region_per_plate(fixed_items,
                                scaled_rectangle(Vec2d(boxes[n].min.x(), boxes[n].min.y()), Vec2d(boxes[n].max.x(), boxes[n].max.y())),
                                num_plates, inflation, "ExcludedRegion" + std::to_string(n), false);
    return true;
}

bool PartPlateList::preprocess_nonprefered_areas(std::vector<arrangement::ArrangePolygon> &regions, int num_plates,
                                                 float inflation) const
{
    // The strip where the printer lays its extrusion calibration lines.
    const Polygon strip = scaled_rectangle(Vec2d(18., 0.), Vec2d(240., 15.));
    append_region_per_plate(regions, strip, num_plates, inflation, "NonpreferedRegion0", true);
    return true;
}

bool PartPlateList::map_bed_past_locked_plates(arrangement::ArrangePolygon &item) const
{
    for (int i = 0; i < get_plate_count(); ++i) {
        if (m_plate_list[i]->is_locked()) {
            PLATE_LOG(debug, "PartPlateList") << boost::format(": found locked_plate %1%, increate index by 1") % i;
            ++item.bed_idx;
        } else if (i >= item.bed_idx) {
            PLATE_LOG(debug, "PartPlateList") << boost::format(":found in plate_index %1%, bed_idx %2%") % i % item.bed_idx;
            return true;
        }
    }
    return false;
}

void PartPlateList::postprocess_bed_index_for_selected(arrangement::ArrangePolygon &item)
{
    PLATE_LOG(debug, "PartPlateList") << boost::format(": bed_idx %1%, locked_plate %2%, translation(x) %3%, (y) %4%") % item.bed_idx
                                             % item.locked_plate % mm(item.translation.x) % mm(item.translation.y);
    if (item.bed_idx == -1) {
        PLATE_LOG(warning, "PartPlateList") << ": can not be arranged inside plate!";
        return;
    }
    if (map_bed_past_locked_plates(item))
        return;
    while (get_plate_count() - 1 < item.bed_idx)
        if (create_plate(false) < 0)
            return;
    PLATE_LOG(debug, "PartPlateList") << boost::format(":new plate_index %1%, matches bed_idx %2%") % (get_plate_count() - 1)
                                             % item.bed_idx;
}

void PartPlateList::postprocess_bed_index_for_unselected(arrangement::ArrangePolygon &item) const
{
    PLATE_LOG(debug, "PartPlateList") << boost::format(": bed_idx %1%, locked_plate %2%, translation(x) %3%, (y) %4%") % item.bed_idx
                                             % item.locked_plate % mm(item.translation.x) % mm(item.translation.y);
    if (item.bed_idx == max_plate_count)
        return;
    map_bed_past_locked_plates(item);
}

void PartPlateList::postprocess_bed_index_for_current_plate(arrangement::ArrangePolygon &item) const
{
    PLATE_LOG(debug, "PartPlateList") << boost::format(": bed_idx %1%, locked_plate %2%, translation(x) %3%, (y) %4%") % item.bed_idx
                                             % item.locked_plate % mm(item.translation.x) % mm(item.translation.y);
    if (item.bed_idx == -1)
        PLATE_LOG(warning, "PartPlateList") << ": can not be arranged inside plate!";
    else
        item.bed_idx = item.bed_idx == 0 ? m_current_plate : get_plate_count();
}

void PartPlateList::postprocess_arrange_polygon(arrangement::ArrangePolygon &item, bool selected) const
{
    PLATE_LOG(debug, "PartPlateList") << boost::format(": bed_idx %1%, selected %2%, translation(x) %3%, (y) %4%") % item.bed_idx
                                             % selected % mm(item.translation.x) % mm(item.translation.y);
    if (!selected && item.bed_idx == max_plate_count)
        return;
    if (item.bed_idx == -1) {
        // Nowhere to go: the item's box sits at the back-left corner of a plate after the last.
        item.bed_idx = get_plate_count();
        Polygon outline = item.poly.contour;
        outline.rotate(std::cos(item.rotation), std::sin(item.rotation));
        outline.translate(item.translation);
        const BoundingBox box = outline.bounding_box();
        const Point       size = box.size();
        item.translation = Point(coord_t(0.5 * size.x), coord_t(scaled(double(m_plate_depth)) - 0.5 * size.y));
    }
    shift_to_plate_frame(item, item.bed_idx, +1);
}

int PartPlateList::rebuild_plates_after_arrangement(bool recycle_plates, bool except_locked, int plate_index)
{
    PLATE_LOG(info, "PartPlateList") << boost::format(":before rebuild, plates count %1%, recycle_plates %2%") % get_plate_count()
                                            % recycle_plates;
    if (m_model) {
        const auto order = [](const ModelObject *object) { return object->instances.empty() ? 0 : object->instances.front()->arrange_order; };
        std::stable_sort(m_model->objects.begin(), m_model->objects.end(),
                         [&order](const ModelObject *a, const ModelObject *b) { return order(a) < order(b); });
    }
    const int result = reload_all_objects(except_locked, plate_index);
    if (recycle_plates) {
        for (int i = get_plate_count() - 1; i > 0; --i) {
            PartPlate &plate = *m_plate_list[i];
            if (plate.empty() || !plate.has_printable_instances()) {
                PLATE_LOG(info, "PartPlateList") << boost::format(":delete plate %1% for empty") % i;
                delete_plate(i);
            } else if (!plate.is_locked()) {
                break;
            }
        }
    }
    PLATE_LOG(info, "PartPlateList") << boost::format(":after rebuild, plates count %1%") % get_plate_count();
    return result;
}

} // namespace Zintra::GUI
