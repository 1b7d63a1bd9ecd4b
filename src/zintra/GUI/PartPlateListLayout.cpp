// The plate grid: columns, origins, plate size and bed outline, and the
// default wipe-tower place of a plate.
#include "zintra/GUI/PartPlateList.hpp"

#include "config/ConfigOptionLists.hpp"
#include "zintra/GUI/PartPlateLog.hpp"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem/operations.hpp>

#include <cmath>

namespace Zintra::GUI {

int PartPlateList::compute_column_count(int count)
{
    if (count <= 0)
        return 0;
    const float root    = std::sqrt(float(count));
    const float rounded = std::round(root);
    return int(rounded) + (root > rounded ? 1 : 0);
}

Vec3d PartPlateList::compute_origin(int index, int columns) const
{
    // An empty list has no columns; its cells are laid out as one column.
    columns = std::max(columns, 1);
    return Vec3d(plate_stride_x() * (index % columns), -plate_stride_y() * (index / columns), 0.);
}

Vec2d PartPlateList::compute_shape_position(int index, int columns) const
{
    const Vec3d origin = compute_origin(index, columns);
    return Vec2d(origin.x(), origin.y());
}

Vec3d PartPlateList::compute_origin_using_new_size(int index, int width, int depth) const
{
    const int columns = std::max(m_plate_cols, 1);
    return Vec3d(width * 1.2 * (index % columns), -depth * 1.2 * (index / columns), 0.);
}

Vec3d PartPlateList::compute_origin_for_unprintable() const
{
    if (m_plate_cols <= 0)
        return compute_origin(0, 1);
    // A full square grid puts it to the right of the last row.
    if (m_plate_count == m_plate_cols * m_plate_cols)
        return compute_origin(m_plate_cols * m_plate_cols + m_plate_cols - 1, m_plate_cols + 1);
    return compute_origin(m_plate_count, m_plate_cols);
}

void PartPlateList::calc_bounding_box()
{
    m_plate_area_bbox = BoundingBoxf3();
    for (const std::unique_ptr<PartPlate> &plate : m_plate_list)
        m_plate_area_bbox.merge(plate->get_extended_bounding_box());
}

void PartPlateList::update_plate_cols()
{
    m_plate_count = get_plate_count();
    m_plate_cols  = compute_column_count(m_plate_count);
    PLATE_LOG(info, "PartPlateList") << boost::format(":m_plate_count %1%, m_plate_cols change to %2%") % m_plate_count
                                            % m_plate_cols;
}

void PartPlateList::update_all_plates_pos_and_size(bool with_instance_move, bool with_unprintable_move, bool switch_plate_type,
                                                   bool do_clear)
{
    for (int i = 0; i < get_plate_count(); ++i) {
        PartPlate &plate = *m_plate_list[i];
        plate.set_pos_and_size(compute_origin(i, m_plate_cols), m_plate_width, m_plate_depth, m_plate_height,
                               with_instance_move, do_clear);
        if (switch_plate_type && m_host && plate.get_used_extruders().empty())
            set_default_wipe_tower_pos(i);
    }
    m_unprintable_plate.set_pos_and_size(compute_origin_for_unprintable(), m_plate_width, m_plate_depth, m_plate_height,
                                         with_unprintable_move, true);
}

void PartPlateList::reset_size(int width, int depth, int height, bool reload_objects, bool update_shapes)
{
    PLATE_LOG(info, "PartPlateList") << boost::format(":before size: plate_width %1%, plate_depth %2%, plate_height %3%")
                                            % m_plate_width % m_plate_depth % m_plate_height;
    PLATE_LOG(info, "PartPlateList") << boost::format(":after size: plate_width %1%, plate_depth %2%, plate_height %3%")
                                            % width % depth % height;
    if (width == m_plate_width && depth == m_plate_depth && height == m_plate_height)
        return;
    m_plate_width  = width;
    m_plate_depth  = depth;
    m_plate_height = height;
    update_all_plates_pos_and_size(false, false, true, true);
    if (update_shapes)
        set_shapes(m_bed_shape, m_bed_exclude_areas, m_logo_texture_filename, m_height_to_lid, m_height_to_rod);
    if (reload_objects) {
        reload_all_objects();
    } else {
        for (const std::unique_ptr<PartPlate> &plate : m_plate_list)
            plate->clear(true);
        m_unprintable_plate.clear(true);
    }
}

bool PartPlateList::set_shapes(const std::vector<Vec2d> &shape, const std::vector<Vec2d> &exclude_areas,
                               const std::string &texture_filename, float height_to_lid, float height_to_rod)
{
    {
        std::lock_guard<std::mutex> lock(m_plates_mutex);
        m_bed_shape         = shape;
        m_bed_exclude_areas = exclude_areas;
        m_height_to_lid     = height_to_lid;
        m_height_to_rod     = height_to_rod;
        for (int i = 0; i < get_plate_count(); ++i)
            m_plate_list[i]->set_shape(shape, exclude_areas, compute_shape_position(i, m_plate_cols), height_to_lid,
                                       height_to_rod);
        calc_bounding_box();
    }
    set_logo_texture_file(texture_filename);
    return true;
}

void PartPlateList::set_logo_texture_file(const std::string &texture_filename)
{
    if (texture_filename.empty()) {
        m_logo_texture_filename.clear();
        return;
    }
    const bool known_kind = boost::iends_with(texture_filename, ".png") || boost::iends_with(texture_filename, ".svg");
    boost::system::error_code error;
    if (known_kind && boost::filesystem::exists(texture_filename, error)) {
        m_logo_texture_filename = texture_filename;
        return;
    }
    m_logo_texture_filename.clear();
    BOOST_LOG_TRIVIAL(error) << "Unable to load bed texture: " << texture_filename;
}

void PartPlateList::set_default_wipe_tower_pos(int plate_index)
{
    if (!m_host || plate_index < 0 || plate_index >= get_plate_count())
        return;
    const auto *structure = m_host->printer_preset_config().find_option("printer_structure");
    const bool  i3        = structure && structure->type() == coEnum && structure->getInt() == 2;
    const Vec2d position(i3 ? 0. : 165., 250.);

    DynamicPrintConfig &project = m_host->project_config();
    for (int axis = 0; axis < 2; ++axis) {
        auto *positions = dynamic_cast<ConfigOptionFloats *>(project.option(axis == 0 ? "wipe_tower_x" : "wipe_tower_y"));
        if (!positions)
            continue;
        // A new entry copies the first one; an empty list starts from the default place.
        const double fill = positions->values.empty() ? position(axis) : positions->values.front();
        positions->values.resize(size_t(get_plate_count()), fill);
        positions->values[size_t(plate_index)] = position(axis);
    }
}

} // namespace Zintra::GUI
