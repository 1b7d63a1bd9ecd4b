// Planning of the brim areas: rings, inner rings or ears per first-layer
// island, what each object keeps free of other brims, the bed edge, the
// priority of earlier objects and the removal of isolated pieces.
#include "print/Brim.hpp"

#include "clipping/ClipperUtils.hpp"
#include "geometry/AreaMoments.hpp"
#include "model/Model.hpp"
#include "print/Print.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace Zintra {

namespace {

double round_tolerance() { return 0.0125 / mm_per_unit; }
constexpr double miter_limit = 3.;

ExPolygons grow_round(const ExPolygons &areas, double delta)
{
    return offset_to_expolygons(areas, float(delta), ClipperLib::join_round, round_tolerance());
}

ExPolygons grow_miter(const Polygons &outlines, double delta)
{
    return offset_to_expolygons(outlines, float(delta), ClipperLib::join_miter, miter_limit);
}

ExPolygons translated(ExPolygons areas, const Point &shift)
{
    for (ExPolygon &area : areas)
        area.translate(shift);
    return areas;
}

// The width in scaled units rounded down to an even number of spacings.
float even_spacings(double width, double spacing) { return float(2. * spacing * std::floor(width / spacing * 0.5)); }

enum class Side { outer, inner };

bool has_side(BrimType type, Side side)
{
    if (side == Side::outer)
        return type == btAutoBrim || type == btEar || type == btOuterOnly || type == btOuterAndInner;
    return type == btEar || type == btInnerOnly || type == btOuterAndInner;
}

// The model volumes a first-layer group names, from the object whose slices
// this one prints.
std::vector<const ModelVolume *> group_volumes(const PrintObject &object, const FirstLayerGroup &group)
{
    const PrintObject *source = object.shared_object() != nullptr ? object.shared_object() : &object;
    std::vector<const ModelVolume *> out;
    for (ObjectID id : group.volume_ids)
        for (const ModelVolume *volume : source->model_object()->volumes)
            if (volume->id() == id) {
                out.push_back(volume);
                break;
            }
    return out;
}

// The areas the first support layer covers, at spacing width.
ExPolygons support_footprint(const SupportLayer &layer)
{
    Polygons covered;
    layer.support_fills.append_spacing_polygons(covered, 0.f);
    return union_to_expolygons(covered);
}

struct PlannerState
{
    ExPolygons no_brim_area;
    ExPolygons object_footprints;
    // (object part pending, support part pending)
    std::map<ObjectID, std::pair<bool, bool>> pending;
};

class BrimPlanner
{
public:
    BrimPlanner(const Print &print, float spacing, BrimAreas &brim_areas, BrimAreas &support_brim_areas)
        : m_print(print), m_spacing(spacing), m_brim_areas(brim_areas), m_support_brim_areas(support_brim_areas)
    {}

    ExPolygons run(const ObjectBrimExtruders &object_brim_extruders, const std::vector<unsigned int> &first_layer_extruders)
    {
        for (const auto &[id, extruder] : object_brim_extruders)
            m_state.pending.emplace(id, std::make_pair(true, true));
        const ExPolygons bed_ring = outside_bed_ring();

        for (unsigned int e : first_layer_extruders)
            for (const auto &[id, x] : object_brim_extruders) {
                const PrintObject *object = find_print_object(m_print, id);
                if (object == nullptr)
                    continue;
                if (x == e + 1 && m_state.pending[id].first)
                    plan_object_part(*object);
                const unsigned int k = support_extruder(*object, x, first_layer_extruders);
                if (k != 0 && k == e + 1 && m_state.pending[id].second)
                    plan_support_part(*object);
            }

        if (!bed_ring.empty())
            m_state.no_brim_area.push_back(bed_ring.front());
        for (const PrintObject *object : m_print.objects()) {
            for (BrimAreas *areas : { &m_brim_areas, &m_support_brim_areas })
                if (auto it = areas->find(object->id()); it != areas->end())
                    it->second = difference_to_expolygons(it->second, m_state.no_brim_area);
        }
        return drop_isolated_pieces();
    }

private:
    ExPolygons outside_bed_ring() const
    {
        const Polygon &bed = Model::print_speed_table.bed_poly;
        if (bed.points.size() < 3)
            return {};
        const ExPolygons grown = offset_to_expolygons(Polygons{ bed }, float(30. / mm_per_unit), ClipperLib::join_round,
                                                      round_tolerance());
        return difference_to_expolygons(grown, Polygons{ bed });
    }

    unsigned int support_extruder(const PrintObject &object, unsigned int x, const std::vector<unsigned int> &first_layer_extruders) const
    {
        const PrintObjectConfig &config = object.config();
        if (config.support_filament.value != 0)
            return unsigned(config.support_filament.value);
        const bool supported = config.enable_support.value || config.enforce_support_layers.value > 0 || config.raft_layers.value > 0;
        if (!supported)
            return 0;
        if (m_print.config().print_sequence.value == psByObject)
            return x;
        return first_layer_extruders.empty() ? 0 : first_layer_extruders.front() + 1;
    }

    void plan_object_part(const PrintObject &object)
    {
        const PrintObjectConfig &config = object.config();
        const BrimType           type   = config.brim_type.value;
        const double             s      = double(m_spacing);
        const double             g      = config.brim_object_gap.value / mm_per_unit;
        const double             s_mm   = s * mm_per_unit;
        const auto q_mm = [s_mm](double w) { return s_mm > 0. ? 2. * s_mm * std::floor(w / (2. * s_mm)) : 0.; };
        const double w_cfg      = q_mm(config.brim_width.value) / mm_per_unit;
        const double w5         = q_mm(5.) / mm_per_unit;
        const double thin_limit = 1.1 / mm_per_unit;
        const double adhesion   = brim_adhesion_factor(object);
        const double max_speed  = Model::max_print_speed(*object.model_object());
        const bool   outer      = has_side(type, Side::outer);
        const bool   inner      = has_side(type, Side::inner);

        ExPolygons object_brim, reservation;
        for (const FirstLayerGroup &group : object.first_layer_groups) {
            std::vector<const ModelVolume *> volumes = group_volumes(object, group);
            if (volumes.empty())
                continue;
            double w_group = w_cfg, height = 0.;
            if (type == btAutoBrim)
                w_group = q_mm(compute_auto_brim_width(adhesion, max_speed, std::move(volumes), group.slices, height)) / mm_per_unit;
            for (const ExPolygon &island : group.slices) {
                double w = w_group;
                if (type == btAutoBrim) {
                    const double contour_length = island.contour.points.size() < 2 ? 0. : Polyline(island.contour.points).length();
                    const bool   thin = contour_length > 0. && island.area() / contour_length < thin_limit;
                    if (w < 5. / mm_per_unit && height > 10. && thin && w < s)
                        w += w5;
                    const BoundingBox box = island.contour.bounding_box();
                    w = std::min(w, double(std::max(box.size().x, box.size().y)));
                }
                const float w_i = even_spacings(w, s);
                Polygons reversed_holes = island.holes;
                for (Polygon &hole : reversed_holes)
                    hole.reverse();

                if (outer) {
                    const ExPolygons grown = grow_round(ExPolygons{ ExPolygon(island.contour) }, g);
                    if (type == btEar) {
                        const ExPolygons ears = place_brim_ears(grown, coord_t(double(w_i) - g - s),
                                                                coord_t(config.brim_ears_detection_length.value / mm_per_unit),
                                                                config.brim_ears_max_angle.value, true);
                        append(object_brim, difference_to_expolygons(ears, grown));
                    } else {
                        append(object_brim, difference_to_expolygons(grow_round(grown, w_i), grown));
                    }
                }
                if (inner) {
                    const ExPolygons inner_gap = grow_miter(reversed_holes, -g);
                    const ExPolygons inner_far = grow_miter(reversed_holes, -(w_group + g));
                    if (type == btEar) {
                        const ExPolygons ears = place_brim_ears(inner_gap, coord_t(w_group - g - s),
                                                                coord_t(config.brim_ears_detection_length.value / mm_per_unit),
                                                                config.brim_ears_max_angle.value, false);
                        append(object_brim, difference_to_expolygons(ears, inner_far));
                    } else {
                        append(object_brim, difference_to_expolygons(inner_gap, inner_far));
                    }
                } else {
                    append(reservation, difference_to_expolygons(union_to_expolygons(reversed_holes), grow_miter(reversed_holes, -5. / mm_per_unit)));
                }
                if (!outer)
                    append(reservation, difference_to_expolygons(grow_miter(Polygons{ island.contour }, s), reversed_holes));
                if (!outer && !inner)
                    append(reservation, grow_miter(reversed_holes, -s));
            }
        }
        const ExPolygons first_layer = object.layers().empty() ? ExPolygons() : object.layers().front()->lslices;
        const ExPolygons footprint   = grow_round(first_layer, g);
        reservation.insert(reservation.end(), footprint.begin(), footprint.end());
        m_state.pending[object.id()].first = false;

        for (const PrintInstance &instance : object.instances()) {
            if (!object_brim.empty())
                add_instance_brim_area(m_result, object_brim, instance, m_print, m_brim_areas);
            const Point shift = instance.shift_without_plate_offset();
            append(m_state.no_brim_area, translated(reservation, shift));
            append(m_state.object_footprints, translated(footprint, shift));
        }
        if (auto it = m_brim_areas.find(object.id()); it != m_brim_areas.end())
            m_result.insert(m_result.end(), it->second.begin(), it->second.end());
    }

    void plan_support_part(const PrintObject &object)
    {
        const BrimType type  = object.config().brim_type.value;
        const bool     outer = has_side(type, Side::outer);
        const bool     inner = has_side(type, Side::inner);
        const double   s     = double(m_spacing);
        ExPolygons     reservation;
        if (!object.support_layers().empty()) {
            const SupportLayer &first = *object.support_layers().front();
            if (first.support_type == 0) {
                reservation = support_footprint(first);
            } else {
                for (const ExPolygon &island : first.support_islands) {
                    if (!outer)
                        append(reservation, difference_to_expolygons(grow_miter(Polygons{ island.contour }, s), island.holes));
                    if (!outer && !inner)
                        append(reservation, grow_miter(island.holes, -s));
                    if (outer || inner)
                        append(reservation, grow_miter(Polygons{ island.contour }, 0.));
                    reservation.emplace_back(island.contour);
                }
            }
        }
        m_state.pending[object.id()].second = false;
        for (const PrintInstance &instance : object.instances())
            append(m_state.no_brim_area, translated(reservation, instance.shift_without_plate_offset()));
        if (auto it = m_support_brim_areas.find(object.id()); it != m_support_brim_areas.end())
            m_result.insert(m_result.end(), it->second.begin(), it->second.end());
    }

    // Keeps only pieces that touch an object, another piece of their object or another object's brim.
    ExPolygons drop_isolated_pieces()
    {
        m_result.clear();
        const double s = double(m_spacing);
        for (const PrintObject *object : m_print.objects()) {
            auto it = m_brim_areas.find(object->id());
            if (it == m_brim_areas.end())
                continue;
            ExPolygons others;
            for (const PrintObject *other : m_print.objects())
                if (other != object)
                    if (auto jt = m_brim_areas.find(other->id()); jt != m_brim_areas.end())
                        others.insert(others.end(), jt->second.begin(), jt->second.end());
            ExPolygons pieces = std::move(it->second);
            it->second.clear();
            for (size_t i = 0; i < pieces.size(); ++i) {
                const ExPolygons grown = grow_round(ExPolygons{ pieces[i] }, 2. * s);
                ExPolygons own_others;
                for (size_t j = 0; j < pieces.size(); ++j)
                    if (j != i)
                        own_others.push_back(pieces[j]);
                if (overlaps(grown, m_state.object_footprints) || overlaps(grown, own_others) || overlaps(grown, others))
                    it->second.push_back(pieces[i]);
            }
            m_result.insert(m_result.end(), it->second.begin(), it->second.end());
        }
        return std::move(m_result);
    }

    const Print &m_print;
    float        m_spacing;
    BrimAreas   &m_brim_areas;
    BrimAreas   &m_support_brim_areas;
    PlannerState m_state;
    ExPolygons   m_result;
};

} // namespace

const PrintObject *find_print_object(const Print &print, ObjectID id)
{
    for (const PrintObject *object : print.objects())
        if (object->id() == id)
            return object;
    return nullptr;
}

void add_instance_brim_area(const ExPolygons &placed, const ExPolygons &object_brim, const PrintInstance &instance,
                            const Print &, BrimAreas &brim_areas)
{
    ExPolygons own = difference_to_expolygons(translated(object_brim, instance.shift_without_plate_offset()), placed);
    append(brim_areas[instance.print_object->id()], std::move(own));
}

double brim_adhesion_factor(const PrintObject &object)
{
    std::vector<int> extruders;
    if (!object.layers().empty())
        for (const LayerRegion *region : object.layers().front()->regions())
            if (!region->perimeters.empty() || !region->fills.empty())
                extruders.push_back(int(region->region().extruder(FlowRole::OuterWall)));
    double factor = 1.;
    if (object.instances().empty())
        return factor;
    for (const ModelVolume *volume : object.instances().front().model_instance->get_object()->volumes)
        for (int extruder : extruders) {
            if (extruder != volume->extruder_id())
                continue;
            auto it = Model::extruder_params.find(uint64_t(extruder));
            if (it == Model::extruder_params.end())
                continue;
            const std::string &type = it->second.filament_type;
            if (type == "PETG" || type == "PCTG")
                factor = 2.;
            else if (type == "TPU")
                factor = 0.5;
        }
    return factor;
}

double compute_auto_brim_width(double adhesion, double max_speed, std::vector<const ModelVolume *> volumes,
                               const ExPolygons &slices, double &height_out)
{
    BoundingBoxf3 parts_box;
    for (const ModelVolume *volume : volumes) {
        if (!volume->is_model_part())
            continue;
        const ModelObject *object = volume->get_object();
        const Transform3d  trafo  = object != nullptr && !object->instances.empty()
                                        ? Transform3d(object->instances.front()->get_matrix() * volume->get_matrix())
                                        : volume->get_matrix();
        parts_box.merge(volume->mesh().transformed_bounding_box(trafo));
    }
    const double height = parts_box.defined ? parts_box.size().z() : 0.;
    height_out          = height;

    double ix = -1e30, iy = -1e30;
    if (slices.empty() || !area_second_moments(slices, ix, iy))
        ix = iy = -1e30;
    const double unit4 = std::pow(mm_per_unit, 4);
    ix *= unit4;
    iy *= unit4;

    const BoundingBox box  = get_bounding_box(slices);
    const double      dx   = box.defined ? unscaled(double(box.size().x)) : 0.;
    const double      dy   = box.defined ? unscaled(double(box.size().y)) : 0.;
    const double      diag = std::sqrt(dx * dx + dy * dy);

    ModelVolumePtrs mutable_volumes;
    for (const ModelVolume *volume : volumes)
        mutable_volumes.push_back(const_cast<ModelVolume *>(volume));
    const double warp_length = Model::thermal_length(mutable_volumes);
    volumes.clear();
    volumes.shrink_to_fit();

    const double warp = warp_length > 0. ? diag * 8. / warp_length * std::min(height, 30.) / 30. : 0.;
    // A footprint without usable stiffness drops the adhesion term rather than dividing by it.
    const auto   term     = [height](double extent, double moment) {
        const double v = extent * height / moment;
        return std::isfinite(v) && moment != 0. ? v : 0.;
    };
    double adhesion_width = std::max(term(dx, iy), term(dy, ix)) * height / 1920. * max_speed;
    if (!std::isfinite(adhesion_width))
        adhesion_width = 0.;
    double w = std::min(1.5 * diag, std::min(std::max(warp, adhesion_width), 18.)) * adhesion;
    if (w < 5. && 1.5 * diag > w)
        w = 0.;
    return std::min(w, 18.);
}

ExPolygons plan_brim_areas(const Print &print, float spacing, BrimAreas &brim_areas, BrimAreas &support_brim_areas,
                           const ObjectBrimExtruders &object_brim_extruders,
                           const std::vector<unsigned int> &first_layer_extruders)
{
    BrimPlanner planner(print, spacing, brim_areas, support_brim_areas);
    return planner.run(object_brim_extruders, first_layer_extruders);
}

} // namespace Zintra
