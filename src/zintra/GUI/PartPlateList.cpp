// The plate list's life: building, clearing, creating, deleting, moving,
// locking and selecting plates.
#include "zintra/GUI/PartPlateList.hpp"

#include "gcode/GCodeProcessorResult.hpp"
#include "model/Model.hpp"
#include "print/Print.hpp"
#include "zintra/GUI/PartPlateLog.hpp"

namespace Zintra::GUI {

PartPlateList::PartPlateList(int width, int depth, int height, Plater *plater, Model *model, PrinterTechnology technology,
                             std::unique_ptr<PartPlateHost> host)
    : m_host(std::move(host)), m_plater(plater), m_model(model), m_printer_technology(technology), m_plate_width(width), m_plate_depth(depth),
      m_plate_height(height),
      m_unprintable_plate(this, Vec3d(1.2 * width, 0., 0.), width, depth, height, plater, model, false, technology)
{
    PLATE_LOG(info, "PartPlateList") << boost::format(":plate_width %1%, plate_depth %2%, plate_height %3%") % width % depth
                                            % height;
    init();
}

PartPlateList::PartPlateList(Plater *plater, Model *model, PrinterTechnology technology, std::unique_ptr<PartPlateHost> host)
    : m_host(std::move(host)), m_plater(plater), m_model(model), m_printer_technology(technology),
      m_unprintable_plate(this, Vec3d::Zero(), 0, 0, 0, plater, model, false, technology)
{
    init();
}

PartPlateList::~PartPlateList()
{
    clear(true, true);
}

void PartPlateList::create_print_and_result(PartPlate &plate)
{
    if (m_printer_technology != ptFFF)
        return;
    auto print  = std::make_unique<Print>();
    auto result = std::make_unique<GCodeProcessorResult>();
    plate.set_print(print.get(), result.get(), m_print_index_counter);
    m_print_list.emplace(m_print_index_counter, std::move(print));
    m_gcode_result_list.emplace(m_print_index_counter, std::move(result));
    ++m_print_index_counter;
}

void PartPlateList::init()
{
    m_initialized = false;
    auto first    = std::make_unique<PartPlate>(this, Vec3d::Zero(), m_plate_width, m_plate_depth, m_plate_height, m_plater,
                                             m_model, true, m_printer_technology);
    PartPlate &plate = *first;
    m_plate_list.push_back(std::move(first));
    m_print_index_counter = 0;
    create_print_and_result(plate);
    plate.set_index(0);
    m_plate_count   = 1;
    m_plate_cols    = 1;
    m_current_plate = 0;
    if (m_host)
        set_default_wipe_tower_pos(0);
    select_plate(0);
    m_unprintable_plate.set_index(1);
    m_initialized = true;
}

void PartPlateList::clear(bool delete_plates, bool release_print_list, bool except_locked, int plate_index)
{
    for (const std::unique_ptr<PartPlate> &plate : m_plate_list) {
        const bool spared = (except_locked && plate->is_locked()) || (plate_index != -1 && plate_index != plate->get_index());
        plate->clear(!spared);
    }
    if (delete_plates) {
        m_plate_list.clear();
        m_current_plate = 0;
        update_plate_cols();
    }
    if (release_print_list) {
        m_print_list.clear();
        m_gcode_result_list.clear();
    }
    m_unprintable_plate.clear(true);
}

void PartPlateList::reset(bool reinit)
{
    for (const std::unique_ptr<PartPlate> &plate : m_plate_list)
        plate->clear(true);
    m_plate_list.clear();
    m_current_plate = 0;
    update_plate_cols();
    m_unprintable_plate.clear(true);
    if (reinit)
        init();
}

void PartPlateList::reinit()
{
    clear(true, true, false, -1);
    init();
    m_plate_list[0]->set_shape(m_bed_shape, m_bed_exclude_areas, Vec2d::Zero(), m_height_to_lid, m_height_to_rod);
    m_unprintable_plate.set_pos_and_size(compute_origin_for_unprintable(), m_plate_width, m_plate_depth, m_plate_height,
                                         false, true);
    calc_bounding_box();
}

void PartPlateList::place_unprintable_plate(bool with_instance_move)
{
    m_unprintable_plate.set_pos_and_size(compute_origin_for_unprintable(), m_plate_width, m_plate_depth, m_plate_height,
                                         with_instance_move, true);
}

Vec2d PartPlateList::bed_position(int index) const
{
    const Vec3d origin = compute_origin(index, m_plate_cols);
    return Vec2d(origin.x(), origin.y());
}

void PartPlateList::move_bed_to(int index)
{
    if (m_host)
        m_host->set_bed_position(bed_position(index));
}

int PartPlateList::create_plate(bool adjust_position)
{
    const int n = get_plate_count();
    if (n >= max_plate_count)
        return -1;
    const int   new_cols = compute_column_count(n + 1);
    const int   old_cols = compute_column_count(n);
    const Vec3d origin   = compute_origin(n, new_cols);
    auto        created  = std::make_unique<PartPlate>(this, origin, m_plate_width, m_plate_depth, m_plate_height, m_plater,
                                                m_model, true, m_printer_technology);
    PartPlate  &plate    = *created;
    create_print_and_result(plate);
    plate.set_index(n);
    plate.set_shape(m_bed_shape, m_bed_exclude_areas, Vec2d(origin.x(), origin.y()), m_height_to_lid, m_height_to_rod);
    m_plate_list.push_back(std::move(created));
    update_plate_cols();
    if (old_cols == new_cols) {
        PLATE_LOG(debug, "PartPlateList") << boost::format(": the same cols %1%") % old_cols;
        place_unprintable_plate(false);
        calc_bounding_box();
    } else {
        PLATE_LOG(debug, "PartPlateList") << boost::format(":old_cols %1% -> new_cols %2%") % old_cols % new_cols;
        update_all_plates_pos_and_size(adjust_position, false, false, true);
        set_shapes(m_bed_shape, m_bed_exclude_areas, m_logo_texture_filename, m_height_to_lid, m_height_to_rod);
        move_bed_to(m_current_plate);
    }
    if (m_host)
        set_default_wipe_tower_pos(n);
    m_unprintable_plate.set_index(n + 1);
    if (adjust_position)
        construct_objects_list_for_new_plate(n);
    if (m_host)
        m_host->add_plate_to_object_list(n);
    PLATE_LOG(debug, "PartPlateList") << boost::format(":created a new plate %1%") % n;
    return n;
}

int PartPlateList::delete_plate(int index)
{
    const int n = get_plate_count();
    PLATE_LOG(debug, "PartPlateList") << boost::format(":delete plate %1%, count %2%") % index % n;
    if (index < 0 || index >= n) {
        PLATE_LOG(warning, "PartPlateList") << ":can not find plate";
        return -1;
    }
    if (n < 2) {
        PLATE_LOG(warning, "PartPlateList") << ":only one plate left, can not delete";
        return -1;
    }
    if (m_plate_list[index]->get_index() != index) {
        PLATE_LOG(warning, "PartPlateList") << boost::format(":plate %1%, has an invalid index %2%") % index
                                                   % m_plate_list[index]->get_index();
        return -1;
    }
    if (m_host) {
        DynamicPrintConfig &project = m_host->project_config();
        for (const char *key : { "wipe_tower_x", "wipe_tower_y" })
            if (auto *positions = dynamic_cast<ConfigOptionFloats *>(project.option(key)); positions && index < int(positions->values.size()))
                positions->values.erase(positions->values.begin() + index);
    }

    const int new_cols = compute_column_count(n - 1);
    const int old_cols = compute_column_count(n);
    std::unique_ptr<PartPlate> removed = std::move(m_plate_list[index]);
    m_plate_list.erase(m_plate_list.begin() + index);
    update_plate_cols();
    removed->set_pos_and_size(compute_origin_for_unprintable(), m_plate_width, m_plate_depth, m_plate_height, true, true);

    for (int i = index; i < get_plate_count(); ++i) {
        PartPlate  &plate  = *m_plate_list[i];
        const Vec3d origin = compute_origin(i, m_plate_cols);
        plate.set_index(i);
        plate.set_pos_and_size(origin, m_plate_width, m_plate_depth, m_plate_height, true, true);
        plate.set_shape(m_bed_shape, m_bed_exclude_areas, Vec2d(origin.x(), origin.y()), m_height_to_lid, m_height_to_rod);
    }

    if (m_current_plate == index && index == 0)
        select_plate(0);
    else if (m_current_plate >= index)
        select_plate(m_current_plate - 1);
    else
        move_bed_to(m_current_plate);

    m_unprintable_plate.set_index(n - 1);
    if (old_cols != new_cols) {
        update_all_plates_pos_and_size(true, true, false, true);
        set_shapes(m_bed_shape, m_bed_exclude_areas, m_logo_texture_filename, m_height_to_lid, m_height_to_rod);
    } else {
        place_unprintable_plate(true);
        calc_bounding_box();
    }

    removed->move_instances_to_plates(*m_plate_list.back(), m_unprintable_plate);
    destroy_print(removed->get_print_index());
    return 0;
}

int PartPlateList::move_plate_to_index(int old_index, int new_index)
{
    if (old_index == new_index) {
        PLATE_LOG(warning, "PartPlateList") << boost::format(":should not happen, the same index %1%") % old_index;
        return -1;
    }
    // Both indices may come from outside; refuse any that names no plate.
    if (old_index < 0 || old_index >= get_plate_count() || new_index < 0 || new_index >= get_plate_count()) {
        PLATE_LOG(warning, "PartPlateList") << boost::format(":can not find index %1% or %2%, size %3%") % old_index
                                                   % new_index % get_plate_count();
        return -1;
    }
    const auto place = [this](int slot) {
        PartPlate &plate = *m_plate_list[slot];
        plate.set_index(slot);
        plate.set_pos_and_size(compute_origin(slot, m_plate_cols), m_plate_width, m_plate_depth, m_plate_height, true, true);
    };
    std::unique_ptr<PartPlate> moved = std::move(m_plate_list[old_index]);
    const int                  step  = old_index < new_index ? 1 : -1;
    for (int slot = old_index; slot != new_index; slot += step) {
        m_plate_list[slot] = std::move(m_plate_list[slot + step]);
        place(slot);
    }
    m_plate_list[new_index] = std::move(moved);
    place(new_index);
    m_current_plate = new_index;
    return 0;
}

int PartPlateList::lock_plate(int index, bool state)
{
    PartPlate *plate = get_plate(index);
    if (!plate) {
        PLATE_LOG(error, "PartPlateList") << boost::format(":can not get plate for index %1%, size %2%") % index
                                                 % get_plate_count();
        return -1;
    }
    PLATE_LOG(info, "PartPlateList") << boost::format(":lock plate %1%, to state %2%") % index % state;
    plate->lock(state);
    return 0;
}

PartPlate *PartPlateList::get_plate(int index) const
{
    if (index < 0 || index >= get_plate_count()) {
        PLATE_LOG(warning, "PartPlateList") << boost::format(":can not find index %1%, size %2%") % index % get_plate_count();
        return nullptr;
    }
    return m_plate_list[index].get();
}

PartPlate *PartPlateList::get_selected_plate() const
{
    if (m_current_plate < 0 || m_current_plate >= get_plate_count()) {
        PLATE_LOG(warning, "PartPlateList") << boost::format(":can not find m_current_plate  %1%, size %2%") % m_current_plate
                                                   % get_plate_count();
        return nullptr;
    }
    return m_plate_list[m_current_plate].get();
}

bool PartPlateList::is_all_slice_results_valid() const
{
    for (const std::unique_ptr<PartPlate> &plate : m_plate_list)
        if (!plate->is_slice_result_valid())
            return false;
    return true;
}

int PartPlateList::select_plate(int index)
{
    std::lock_guard<std::mutex> lock(m_plates_mutex);
    if (m_plate_list.empty() || unsigned(index) >= unsigned(get_plate_count()))
        return -1;
    if (index != m_current_plate && m_initialized && m_host)
        m_host->take_snapshot("select partplate!");
    for (const std::unique_ptr<PartPlate> &plate : m_plate_list)
        plate->set_unselected();
    m_current_plate = index;
    m_plate_list[index]->set_selected();
    if (m_model)
        m_model->current_plate_index = index;
    if (m_initialized)
        move_bed_to(index);
    return 0;
}

int PartPlateList::select_plate_by_obj(int obj_index, int instance_index)
{
    PLATE_LOG(info, "PartPlateList") << boost::format(": obj_id %1%, instance_id %2%") % obj_index % instance_index;
    const int index = find_instance(obj_index, instance_index);
    if (index == -1)
        return -1;
    PLATE_LOG(info, "PartPlateList") << boost::format(": found it in plate %1%") % index;
    select_plate(index);
    return 0;
}

void PartPlateList::print() const
{
    PLATE_LOG(trace, "PartPlateList") << boost::format(
                                             "PartPlateList %1%, m_plate_count %2%, current_plate %3%, print_count %4%, current print index "
                                             "%5%, plate cols %6%")
                                             % this % m_plate_count % m_current_plate % m_print_list.size()
                                             % m_print_index_counter % m_plate_cols;
    PLATE_LOG(trace, "PartPlateList") << boost::format("m_plate_width %1%, m_plate_depth %2%, m_plate_height %3%, plate count %4%\nplate list:")
                                             % m_plate_width % m_plate_depth % m_plate_height % get_plate_count();
    for (size_t i = 0; i < m_plate_list.size(); ++i) {
        PLATE_LOG(trace, "PartPlateList") << boost::format("the %1%th plate") % i;
        m_plate_list[i]->print();
    }
    PLATE_LOG(trace, "PartPlateList") << "the unprintable plate:";
    m_unprintable_plate.print();
}

} // namespace Zintra::GUI
