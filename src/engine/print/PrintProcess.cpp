// Processing of a print: the object steps of every print object, sharing the
// slices of identical objects, then the tool plan, skirt and brims, path
// simplification and the tool-path conflict check.
#include "print/Print.hpp"

#include "clipping/ClipperUtils.hpp"
#include "gcode/GCode.hpp"
#include "platform/Logging.hpp"
#include "platform/Thread.hpp"
#include "platform/Time.hpp"
#include "platform/Translation.hpp"
#include "print/Brim.hpp"
#include "print/InstanceOrder.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>
#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include <chrono>
#include <set>

namespace Zintra {

namespace {

using ObjectSet = std::set<const PrintObject *>;

// Records that an object's data for the step is complete without computing it:
// its layers come from a twin, from the cache, or the step has no work of its own.
void mark_step(PrintObject &object, PrintObjectStep step)
{
    if (object.set_started(step))
        object.set_done(step);
}

void mark_steps(PrintObject &object, std::initializer_list<PrintObjectStep> steps)
{
    for (PrintObjectStep step : steps)
        mark_step(object, step);
}

bool contains(const ObjectSet &set, const PrintObject *object) { return set.count(object) != 0; }

void run_walls(PrintObject &object) { object.make_perimeters(); }
void run_curl_estimate(PrintObject &object) { object.estimate_curled_extrusions(); }
void run_infill(PrintObject &object) { object.generate_infill_toolpaths(); }
void run_ironing(PrintObject &object) { object.ironing(); }
void run_support(PrintObject &object) { mark_step(object, posSupportMaterial); }
void run_lift_detection(PrintObject &object) { mark_step(object, posLiftOverhangs); }
void run_path_simplification(PrintObject &object)
{
    mark_steps(object, { posWallPathSimplify, posFillPathSimplify, posSupportPathSimplify });
}

// Chooses the objects whose steps are computed; the others share a twin's
// slices. Returns the objects to slice and, in use-cache mode, those of them
// that found no loaded twin.
std::pair<ObjectSet, ObjectSet> choose_objects_to_slice(const PrintObjectPtrs &objects, bool use_cache)
{
    ObjectSet to_slice;
    ObjectSet to_reslice;
    if (use_cache)
        for (const PrintObject *object : objects)
            if (object->layer_count() > 0)
                to_slice.insert(object);
    for (PrintObject *object : objects) {
        if (contains(to_slice, object))
            continue;
        const auto twin = std::find_if(to_slice.begin(), to_slice.end(),
                                       [object](const PrintObject *other) { return is_same_object_for_sharing(*other, *object); });
        if (twin != to_slice.end()) {
            object->set_shared_object(const_cast<PrintObject *>(*twin));
            continue;
        }
        if (use_cache) {
            const ModelInstance *first = object->model_object()->instances.empty() ? nullptr : object->model_object()->instances.front();
            BOOST_LOG_TRIVIAL(warning) << boost::format("Also can not find the shared object, identify_id %1%, maybe shared object is skipped") %
                                              (first != nullptr ? first->loaded_id : 0);
            to_reslice.insert(object);
        }
        to_slice.insert(object);
    }
    return { std::move(to_slice), std::move(to_reslice) };
}

// The support pass runs the objects side by side; every task keeps its own copy of the set.
void run_support_pass(const PrintObjectPtrs &objects, const ObjectSet &to_slice)
{
    tbb::parallel_for(tbb::blocked_range<size_t>(0, objects.size(), 1), [&objects, &to_slice](const tbb::blocked_range<size_t> &range) {
        const ObjectSet local = to_slice;
        for (size_t i = range.begin(); i != range.end(); ++i) {
            if (contains(local, objects[i]))
                run_support(*objects[i]);
            else
                mark_step(*objects[i], posSupportMaterial);
        }
    });
}

void run_object_passes(const PrintObjectPtrs &objects, const ObjectSet &to_slice)
{
    for (PrintObject *object : objects)
        contains(to_slice, object) ? run_walls(*object) : mark_steps(*object, { posSlice, posWalls });
    for (PrintObject *object : objects)
        contains(to_slice, object) ? run_curl_estimate(*object) : mark_step(*object, posCurlEstimate);
    for (PrintObject *object : objects)
        contains(to_slice, object) ? run_infill(*object) : mark_steps(*object, { posInfillRegions, posInfillPaths });
    for (PrintObject *object : objects)
        contains(to_slice, object) ? run_ironing(*object) : mark_step(*object, posIroningPaths);
    run_support_pass(objects, to_slice);
    for (PrintObject *object : objects)
        contains(to_slice, object) ? run_lift_detection(*object) : mark_step(*object, posLiftOverhangs);
}

void run_cached_object_pass(const PrintObjectPtrs &objects, const ObjectSet &to_reslice)
{
    for (PrintObject *object : objects) {
        if (contains(to_reslice, object)) {
            run_walls(*object);
            run_infill(*object);
            run_ironing(*object);
            run_support(*object);
            run_lift_detection(*object);
            run_curl_estimate(*object);
        } else {
            // Loaded objects keep their curl estimate as it stands.
            mark_steps(*object, { posSlice, posWalls, posInfillRegions, posInfillPaths, posIroningPaths, posSupportMaterial,
                                  posLiftOverhangs });
        }
    }
}

bool any_object_has_layer_height_profile(const PrintObjectPtrs &objects)
{
    return std::any_of(objects.begin(), objects.end(),
                       [](const PrintObject *object) { return !object->model_object()->layer_height_profile.get().empty(); });
}

float value_at_plate(const std::vector<double> &values, int plate_index)
{
    if (values.empty())
        return 0.f;
    return float(plate_index >= 0 && size_t(plate_index) < values.size() ? values[size_t(plate_index)] : values.front());
}

} // namespace

std::map<ObjectID, unsigned int> Print::get_objects_first_layer_extruders() const
{
    std::map<ObjectID, unsigned int> out;
    for (const PrintObject *object : m_objects) {
        if (!object->object_first_layer_wall_extruders.empty()) {
            out.emplace(object->id(), object->object_first_layer_wall_extruders.front());
            continue;
        }
        unsigned int extruder = unsigned(m_config.filament_diameter.values.size());
        if (!object->layers().empty())
            for (const LayerRegion *region : object->layers().front()->regions())
                if (!region->perimeters.empty() || !region->fills.empty())
                    extruder = std::min(extruder, region->region().extruder(FlowRole::OuterWall));
        out.emplace(object->id(), extruder);
    }
    return out;
}

void Print::process(long long *time_cost, bool use_cache)
{
    if (time_cost != nullptr)
        *time_cost = 0;
    name_tbb_worker_threads();
    BOOST_LOG_TRIVIAL(info) << "Zintra::Print::process"
                            << boost::format(": this=%1%, enter, use_cache=%2%, object size=%3%") % this % use_cache % m_objects.size();
    if (m_objects.empty())
        return;

    {
        std::lock_guard<std::mutex> lock(state_mutex());
        for (PrintObject *object : m_objects)
            object->clear_shared_object();
    }
    const auto [to_slice, to_reslice] = choose_objects_to_slice(m_objects, use_cache);
    BOOST_LOG_TRIVIAL(info) << "Zintra::Print::process"
                            << boost::format(": total object counts %1% in current print, need to slice %2%") % m_objects.size() %
                                   to_slice.size();
    BOOST_LOG_TRIVIAL(info) << "Starting the slicing process." << process_memory_info_string();

    if (use_cache)
        run_cached_object_pass(m_objects, to_reslice);
    else
        run_object_passes(m_objects, to_slice);
    for (PrintObject *object : m_objects)
        if (!contains(to_slice, object)) {
            object->copy_layers_from_shared_object();
            object->copy_layers_overhang_from_shared_object();
        }

    make_tool_plan();
    make_skirt_and_brims(time_cost);

    const ObjectSet &simplified = use_cache ? to_reslice : to_slice;
    for (PrintObject *object : m_objects)
        contains(simplified, object) ? run_path_simplification(*object)
                                     : mark_steps(*object, { posWallPathSimplify, posFillPathSimplify, posSupportPathSimplify });

    if (!no_check && !any_object_has_layer_height_profile(m_objects))
        run_path_conflict_check();
    BOOST_LOG_TRIVIAL(info) << "Slicing process finished." << process_memory_info_string();
}

void Print::make_tool_plan()
{
    if (!set_started(psTowerPlan))
        return;
    m_wipe_tower_data.clear();
    m_tool_ordering = ToolOrdering();
    if (has_wipe_tower()) {
        make_wipe_tower();
    } else if (m_config.print_sequence.value != PrintSequence::psByObject) {
        m_tool_ordering = ToolOrdering(*this, ToolOrdering::none, false);
        if (m_tool_ordering.empty() || m_tool_ordering.last_used_extruder() == ToolOrdering::none)
            throw SlicingError(translate("The print is empty. The model is not printable with current print settings."));
    }
    set_done(psTowerPlan);
}

void Print::make_skirt_and_brims(long long *time_cost)
{
    if (!set_started(psSkirtAndBrim))
        return;
    set_status(70, translate("Generating skirt & brim"));
    const std::time_t start = time_cost != nullptr ? seconds_since_epoch() : 0;
    skirt.clear();
    skirt_convex_hull.clear();
    first_layer_convex_hull.points.clear();
    const bool draft_shield = m_config.draft_shield.value != dsDisabled;
    if (has_skirt() && draft_shield)
        make_skirt();

    const std::vector<PrintHeight> layers_to_print = GCode::collect_print_heights(*this);
    std::vector<const PrintInstance *> instance_order;
    std::vector<unsigned int>          first_layer_extruders;
    if (m_config.print_sequence.value == PrintSequence::psByObject) {
        instance_order             = sort_object_instances(*this, false);
        unsigned int initial_extruder = ToolOrdering::none;
        for (const PrintInstance *instance : instance_order) {
            const ToolOrdering plan(*instance->print_object, initial_extruder);
            initial_extruder = plan.first_used_extruder();
            if (initial_extruder != ToolOrdering::none && !layers_to_print.empty()) {
                const std::vector<unsigned int> &order = plan.layer_tools_at(layers_to_print.front().print_z).extruder_order;
                first_layer_extruders.insert(first_layer_extruders.end(), order.begin(), order.end());
            }
        }
    } else {
        ToolOrdering plan = m_tool_ordering;
        plan.attach_height_events(*this);
        instance_order = order_instances_by_travel(*this);
        if (!plan.empty() && !layers_to_print.empty())
            first_layer_extruders = plan.layer_tools_at(layers_to_print.front().print_z).extruder_order;
    }

    const std::map<ObjectID, unsigned int> first_extruders = get_objects_first_layer_extruders();
    ObjectBrimExtruders                    object_extruders;
    for (const PrintInstance *instance : instance_order) {
        const ObjectID id = instance->print_object->id();
        if (std::none_of(object_extruders.begin(), object_extruders.end(), [id](const auto &entry) { return entry.first == id; }))
            object_extruders.emplace_back(id, first_extruders.at(id));
    }

    brim_map.clear();
    support_brim_map.clear();
    first_layer_convex_hull.points.clear();
    if (has_brim()) {
        Polygons islands;
        generate_brims(*this, islands, brim_map, support_brim_map, object_extruders, first_layer_extruders);
        for (Polygon &island : islands)
            island.simplify(scaled(0.0125));
        for (const Polygon &polygon : union_polygons(first_layer_islands(), islands))
            first_layer_convex_hull.points.insert(first_layer_convex_hull.points.end(), polygon.points.begin(), polygon.points.end());
    }
    if (has_skirt() && !draft_shield)
        make_skirt();
    finalize_first_layer_convex_hull();
    set_done(psSkirtAndBrim);
    if (time_cost != nullptr)
        *time_cost += (long long)(seconds_since_epoch() - start);
}

void Print::run_path_conflict_check()
{
    const auto start = std::chrono::steady_clock::now();
    std::optional<WipeTowerFootprint> tower;
    if (has_wipe_tower()) {
        fake_wipe_tower.pos = Vec2f(value_at_plate(m_config.wipe_tower_x.values, plate_index),
                                    value_at_plate(m_config.wipe_tower_y.values, plate_index));
        tower = fake_wipe_tower;
    }
    check_path_conflicts(conflict_result, std::vector<const PrintObject *>(m_objects.begin(), m_objects.end()), tower);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    BOOST_LOG_TRIVIAL(info) << "gcode path conflicts check takes " << double(elapsed.count()) / 1000. << " secs.";
    if (conflict_result)
        BOOST_LOG_TRIVIAL(error) << boost::format("gcode path conflicts found between %1% and %2%") % conflict_result->first_name %
                                        conflict_result->second_name;
}

} // namespace Zintra
