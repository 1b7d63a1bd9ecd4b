// Where the instances of a plate stand relative to each other, to the bed's
// exclusion areas and to the prime tower, for by-object and by-layer printing.
#include "clipping/ClipperUtils.hpp"
#include "config/ConfigOptionLists.hpp"
#include "geometry/TransformBuilders.hpp"
#include "platform/Translation.hpp"
#include "print/InstanceOrder.hpp"
#include "print/Print.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <cmath>
#include <map>
#include <unordered_map>

namespace Zintra {

namespace {

coord_t scaled_rounded(double mm) { return coord_t(std::llround(mm / mm_per_unit)); }

Polygons exclusion_areas(const PrintConfig &config, const Vec3d &plate_origin)
{
    Polygons out;
    const std::vector<Vec2d> &points = config.bed_exclude_area.values;
    for (size_t i = 0; i + 4 <= points.size(); i += 4) {
        Polygon area;
        for (size_t k = i; k < i + 4; ++k)
            area.points.emplace_back(scaled_rounded(points[k].x() + plate_origin.x()), scaled_rounded(points[k].y() + plate_origin.y()));
        out.push_back(std::move(area));
    }
    return out;
}

bool overlaps(const Polygon &a, const Polygon &b) { return !a.empty() && !b.empty() && !intersection_polygons(a, b).empty(); }

bool overlaps_any(const Polygon &outline, const Polygons &others)
{
    return std::any_of(others.begin(), others.end(), [&outline](const Polygon &other) { return overlaps(outline, other); });
}

// The object's footprint under an instance's rotation, scale and mirroring at the given height.
Polygon placed_hull(const ModelObject &object, const ModelInstance &instance, double z)
{
    const Transformation &t = instance.get_transformation();
    return object.convex_hull_2d(compose_transform(Vec3d(0., 0., z), t.rotation_angles(), t.scaling_factors(), t.mirror_signs()));
}

Point placement(const PrintInstance &instance) { return instance.shift - instance.print_object->center_offset(); }

// A first message names its object; further ones join it on new lines and name none.
void add_message(StringObjectException &result, const std::string &format, const ModelObject &object)
{
    const std::string text = (boost::format(translate(format)) % object.name).str();
    if (result.message.empty()) {
        result.message = text;
        result.object  = &object;
    } else {
        result.message += "\n" + text;
        result.object = nullptr;
    }
}

struct SequentialRecord
{
    const PrintInstance *instance = nullptr;
    BoundingBox          box;
    Polygon              inflated;
    int                  object_index = -1;
    double               height       = 0.;
};

} // namespace

StringObjectException Print::check_sequential_clearance(Polygons *collision_polygons, std::vector<std::pair<Polygon, float>> *height_polygons)
{
    StringObjectException result;
    if (collision_polygons != nullptr)
        collision_polygons->clear();
    const Polygons exclusions  = exclusion_areas(m_config, plate_origin);
    const float    skirt_shift = object_skirt_extent(0.).second;
    const float    inflation   = all_objects_below_nozzle_height() ? std::max(skirt_shift, 2.f)
                                                                   : float(m_config.extruder_clearance_radius.value * 0.5 + skirt_shift);
    const float    delta       = float((inflation - 0.1) / mm_per_unit);

    std::unordered_map<ObjectID, Polygon> hulls;
    std::vector<SequentialRecord>         records;
    Polygons                              processed;
    std::vector<size_t>                   colliding;
    for (const PrintObject *object : m_objects) {
        const ModelObject &model_object = *object->model_object();
        auto it = hulls.find(model_object.id());
        if (it == hulls.end()) {
            const ModelInstance &first = *model_object.instances.front();
            it = hulls.emplace(model_object.id(), placed_hull(model_object, first, first.get_offset().z())).first;
        }
        Polygon outline = it->second;
        if (!object->instances().empty()) {
            const double angle = rotation_difference_about_z(model_object.instances.front()->get_transformation().rotation_angles(),
                                                             object->instances().front().model_instance->get_transformation().rotation_angles());
            if (std::abs(angle) > 0.0001)
                outline.rotate(std::cos(angle), std::sin(angle));
        }
        for (const PrintInstance &instance : object->instances()) {
            const Polygons grown = offset_polygon(outline, delta, ClipperLib::join_round, 0.1 / mm_per_unit);
            Polygon        inflated;
            if (!grown.empty()) {
                inflated = grown.front();
                inflated.translate(placement(instance));
            }
            Polygon plain = outline;
            plain.translate(placement(instance));
            if (overlaps_any(plain, exclusions))
                add_message(result, "%1% is too close to exclusion area, there may be collisions when printing.", model_object);
            for (size_t k = 0; k < processed.size(); ++k)
                if (overlaps(inflated, processed[k])) {
                    add_message(result, "%1% is too close to others, and collisions may be caused.", model_object);
                    colliding.push_back(k);
                    colliding.push_back(processed.size());
                    break;
                }
            const auto index = std::find(m_model.objects.begin(), m_model.objects.end(), &model_object);
            records.push_back({ &instance, inflated.bounding_box(), inflated,
                                index == m_model.objects.end() ? -1 : int(index - m_model.objects.begin()), double(object->height()) });
            processed.push_back(inflated);
        }
    }
    if (collision_polygons != nullptr) {
        std::sort(colliding.begin(), colliding.end());
        colliding.erase(std::unique(colliding.begin(), colliding.end()), colliding.end());
        for (size_t k : colliding)
            collision_polygons->push_back(processed[k]);
    }

    std::stable_sort(records.begin(), records.end(), [](const SequentialRecord &a, const SequentialRecord &b) { return a.object_index < b.object_index; });
    for (const SequentialRecord &record : records)
        BOOST_LOG_TRIVIAL(debug) << "after sorting print_instance " << record.instance->print_object->model_object()->name
                                 << ", object_index: " << record.object_index << ", height:" << record.height;
    std::map<const PrintInstance *, std::pair<Polygon, double>> too_tall;
    const double shrink = (m_config.extruder_clearance_radius.value * 0.5 + skirt_shift) / mm_per_unit;
    for (size_t j = 0; j < records.size(); ++j) {
        BoundingBox box = records[j].box;
        box.offset(-shrink);
        set_print_order(*records[j].instance, int(j + 1));
        double limit = j + 1 == records.size() ? m_config.printable_height.value : m_config.extruder_clearance_height_to_lid.value;
        for (size_t k = j + 1; k < records.size(); ++k)
            if (std::min(records[k].box.max.y, box.max.y) - std::max(records[k].box.min.y, box.min.y) > 0) {
                limit = m_config.extruder_clearance_height_to_rod.value;
                break;
            }
        if (limit / mm_per_unit < records[j].instance->print_object->max_z())
            too_tall.emplace(records[j].instance, std::make_pair(records[j].inflated, limit));
    }
    for (const auto &[instance, entry] : too_tall) {
        add_message(result, "%1% is too tall, and collisions will be caused.", *instance->print_object->model_object());
        if (height_polygons != nullptr)
            height_polygons->emplace_back(entry.first, float(entry.second));
    }
    return result;
}

StringObjectException Print::check_layer_print_clearance(StringObjectException *warning)
{
    const std::vector<const PrintInstance *> instances = sort_object_instances(*this, true);
    if (instances.empty())
        return {};
    const Polygons exclusions = exclusion_areas(m_config, plate_origin);
    Polygons       accepted;
    for (const PrintInstance *instance : instances) {
        const ModelObject &object  = *instance->print_object->model_object();
        Polygon            outline = placed_hull(object, *instance->model_instance, 0.);
        outline.translate(placement(*instance));
        if (warning != nullptr && overlaps_any(outline, accepted)) {
            warning->message = object.name + translate(" is too close to others, there may be collisions when printing.") + "\n";
            warning->object  = &object;
        }
        if (overlaps_any(outline, exclusions)) {
            StringObjectException error;
            error.message = object.name + translate(" is too close to exclusion area, there may be collisions when printing.") + "\n";
            error.object  = &object;
            return error;
        }
        accepted.push_back(std::move(outline));
    }

    const bool tower = m_config.enable_prime_tower.value &&
                       (m_config.timelapse_type.value == tlSmooth || (!m_config.spiral_mode.value && m_config.filament_diameter.values.size() >= 2));
    const std::vector<double> &xs = m_config.wipe_tower_x.values;
    const std::vector<double> &ys = m_config.wipe_tower_y.values;
    if (!tower || xs.empty() || ys.empty())
        return {};
    const auto at_plate = [this](const std::vector<double> &values) {
        return plate_index >= 0 && size_t(plate_index) < values.size() ? values[size_t(plate_index)] : values.front();
    };
    std::vector<unsigned int> used = object_extruders();
    const std::vector<unsigned int> support = support_extruders();
    used.insert(used.end(), support.begin(), support.end());
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    const float x     = float(plate_origin.x() + at_plate(xs));
    const float y     = float(plate_origin.y() + at_plate(ys));
    const float w     = float(m_config.prime_tower_width.value);
    const float depth = wipe_tower_data(used.size()).depth;
    Polygon     outline({ Point(scaled_rounded(x), scaled_rounded(y)), Point(scaled_rounded(x + w), scaled_rounded(y)),
                          Point(scaled_rounded(x + w), scaled_rounded(y + depth)), Point(scaled_rounded(x), scaled_rounded(y + depth)) });
    // The tower turns about its own centre.
    const double angle = m_config.wipe_tower_rotation_angle.value * M_PI / 180.;
    if (angle != 0.)
        outline.rotate(angle, Point(scaled_rounded(x + w / 2.), scaled_rounded(y + depth / 2.)));
    if (warning != nullptr && overlaps_any(outline, accepted))
        warning->message += translate("Prime Tower") + translate(" is too close to others, and collisions may be caused.\n");
    if (overlaps_any(outline, exclusions)) {
        StringObjectException error;
        error.message = translate("Prime Tower") + translate(" is too close to exclusion area, and collisions will be caused.\n");
        return error;
    }
    return {};
}

} // namespace Zintra
