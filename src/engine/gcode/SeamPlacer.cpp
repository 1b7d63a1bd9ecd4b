#include "gcode/SeamPlacer.hpp"

#include "gcode/SeamAlignment.hpp"
#include "gcode/SeamCandidates.hpp"
#include "gcode/SeamPlacement.hpp"
#include "gcode/SeamRanking.hpp"
#include "geometry/LinesDistancer.hpp"
#include "model/Model.hpp"
#include "print/ExtrusionEntityCollection.hpp"
#include "print/ExtrusionLoop.hpp"
#include "print/Layer.hpp"
#include "print/Print.hpp"
#include "print/PrintObject.hpp"

#include <boost/log/trivial.hpp>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cfloat>
#include <cmath>
#include <memory>

namespace Zintra {

namespace {

constexpr double split_snap = 1000.;

struct LoopPolygon
{
    Polygon            polygon;
    const LayerRegion *region = nullptr;
};

Polygon points_of(const ExtrusionEntity &entity)
{
    Polygon out;
    if (entity.is_loop())
        return static_cast<const ExtrusionLoop &>(entity).polygon();
    entity.collect_points(out.points);
    return out;
}

bool is_outer_wall(const ExtrusionEntity &entity)
{
    if (entity.role() == ExtrusionRole::OuterWall)
        return true;
    if (!entity.is_loop())
        return false;
    for (const ExtrusionPath &path : static_cast<const ExtrusionLoop &>(entity).paths)
        if (path.role() == ExtrusionRole::OuterWall)
            return true;
    return false;
}

std::vector<LoopPolygon> collect_layer_loops(const Layer &layer)
{
    std::vector<LoopPolygon> out;
    for (const LayerRegion *region : layer.regions())
        for (const ExtrusionEntity *entity : region->perimeters.entities) {
            if (!entity->is_collection()) {
                out.push_back({points_of(*entity), region});
                continue;
            }
            const auto &group = static_cast<const ExtrusionEntityCollection &>(*entity);
            for (const ExtrusionEntity *member : group.entities)
                if (is_outer_wall(*member))
                    out.push_back({points_of(*member), region});
            if (out.empty())
                out.push_back({points_of(group), region});
        }
    if (out.empty())
        out.push_back({Polygon(Points{Point(0, 0)}), nullptr});
    return out;
}

LoopFlow loop_flow(const LayerRegion *region)
{
    if (region == nullptr)
        return {};
    const Flow flow = region->flow(FlowRole::OuterWall);
    return {flow.nozzle_diameter, flow.width};
}

// Contours and holes of the layer's islands as closed rings of segments in mm.
std::unique_ptr<LinesDistancer> outline_distancer(const Layer &layer)
{
    Linefs lines;
    std::vector<size_t> next;
    const auto add_ring = [&](const Polygon &ring) {
        const size_t start = lines.size(), n = ring.points.size();
        for (size_t i = 0; i < n; ++i) {
            const Point &a = ring.points[i], &b = ring.points[(i + 1) % n];
            lines.push_back({Vec2d(unscaled(double(a.x)), unscaled(double(a.y))), Vec2d(unscaled(double(b.x)), unscaled(double(b.y)))});
            next.push_back(start + (i + 1) % n);
        }
    };
    for (const ExPolygon &island : layer.lslices) {
        add_ring(island.contour);
        for (const Polygon &hole : island.holes)
            add_ring(hole);
    }
    return std::make_unique<LinesDistancer>(std::move(lines), std::move(next));
}

void gather_paint_meshes(const PrintObject &object, SeamModelInfo &info)
{
    BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: build AABB trees for raycasting enforcers/blockers: start";
    for (const ModelVolume *volume : object.model_object()->volumes) {
        if (volume->seam_paint.empty())
            continue;
        const Transform3d matrix = object.centred_transformation() * volume->get_matrix();
        indexed_triangle_set enforcers = volume->seam_paint.facets_of_state(*volume, FacetState::Enforcer);
        indexed_triangle_set blockers = volume->seam_paint.facets_of_state(*volume, FacetState::Blocker);
        its_transform(enforcers, matrix, false);
        its_transform(blockers, matrix, false);
        its_merge(info.enforcer_mesh, enforcers);
        its_merge(info.blocker_mesh, blockers);
    }
    info.enforcer_tree = build_aabb_tree_over_triangles(info.enforcer_mesh.vertices, info.enforcer_mesh.indices, 0.f);
    info.blocker_tree = build_aabb_tree_over_triangles(info.blocker_mesh.vertices, info.blocker_mesh.indices, 0.f);
    BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: build AABB trees for raycasting enforcers/blockers: end";
}

void gather_seam_candidates(const PrintObject &object, const SeamModelInfo &info, ObjectSeamData &seams)
{
    seams.layers.resize(object.layer_count());
    tbb::parallel_for(size_t(0), object.layer_count(), [&](size_t l) {
        const Layer &layer = *object.layers()[l];
        const float z = float(layer.slice_z);
        LayerSeamData &data = seams.layers[l];
        for (const LoopPolygon &loop : collect_layer_loops(layer))
            add_loop_candidates(loop.polygon, z, loop_flow(loop.region), info, data);
        data.build_candidate_tree();
    });
}

void calculate_candidates_visibility(const SeamModelInfo &info, ObjectSeamData &seams)
{
    tbb::parallel_for(size_t(0), seams.layers.size(), [&](size_t l) {
        for (SeamCandidate &c : seams.layers[l].candidates)
            c.visibility = candidate_visibility(info.visibility, c.position);
    });
}

void calculate_overhangs_and_embedding(const PrintObject &object, ObjectSeamData &seams)
{
    tbb::parallel_for(tbb::blocked_range<size_t>(0, object.layer_count()), [&](const tbb::blocked_range<size_t> &range) {
        std::unique_ptr<LinesDistancer> below;
        if (range.begin() > 0)
            below = outline_distancer(*object.layers()[range.begin() - 1]);
        for (size_t l = range.begin(); l < range.end(); ++l) {
            const Layer &layer = *object.layers()[l];
            size_t regions_with_walls = 0;
            for (const LayerRegion *region : layer.regions())
                regions_with_walls += !region->perimeters.entities.empty();
            std::unique_ptr<LinesDistancer> own = outline_distancer(layer);
            for (SeamCandidate &c : seams.layers[l].candidates) {
                const double w = c.loop->flow_width;
                const Vec2d xy(c.position.x(), c.position.y());
                if (below) {
                    const double s = below->signed_distance(xy).distance;
                    c.overhang = float(std::max(0., 0.65 * w + s - std::tan(M_PI / 4.) * layer.height));
                    c.unsupported_distance = float(0.4 * w + s);
                } else {
                    // No layer below: fully supported, as the loop writer starts.
                    c.unsupported_distance = -FLT_MAX;
                }
                if (regions_with_walls > 1)
                    c.embedded_distance = float(0.65 * w + own->signed_distance(xy).distance);
            }
            below = std::move(own);
        }
    });
}

void pick_seams(ObjectSeamData &seams, const SeamRanking &ranking)
{
    tbb::parallel_for(size_t(0), seams.layers.size(), [&](size_t l) {
        std::vector<SeamCandidate> &candidates = seams.layers[l].candidates;
        for (size_t i = 0; i < candidates.size(); i = candidates[i].loop->end_index) {
            if (ranking.setup == spRandom)
                pick_random_seam(candidates, i);
            else
                pick_seam_point(candidates, i, ranking);
        }
    });
}

size_t raft_layers(const PrintObject &object)
{
    const ObjectSlicingParams &params = object.slicing_parameters();
    return size_t(params.raft_base_layers + params.raft_interface_layers);
}

} // namespace

void SeamPlacer::prepare(const Print &print, const std::function<void()> &cancel_check)
{
    object_seams.clear();
    for (const PrintObject *object : print.objects()) {
        cancel_check();
        const SeamPosition setup = object->config().seam_position.value;
        const SeamRanking ranking = SeamRanking::for_setup(setup);
        const bool visibility = setup == spNearest || setup == spAligned;
        ObjectSeamData &seams = object_seams[object];
        {
            auto info = std::make_unique<SeamModelInfo>();
            gather_paint_meshes(*object, *info);
            cancel_check();
            if (visibility) {
                build_occlusion_model(info->visibility, *object, cancel_check);
                cancel_check();
            }
            BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: gather_seam_candidates: start";
            gather_seam_candidates(*object, *info, seams);
            BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: gather_seam_candidates: end";
            cancel_check();
            if (visibility) {
                BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: calculate_candidates_visibility : start";
                calculate_candidates_visibility(*info, seams);
                BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: calculate_candidates_visibility : end";
            }
        }
        cancel_check();
        BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: calculate_overhangs and layer embdedding : start";
        calculate_overhangs_and_embedding(*object, seams);
        BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: calculate_overhangs and layer embdedding: end";
        cancel_check();
        if (setup != spNearest) {
            BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: pick_seam_point : start";
            pick_seams(seams, ranking);
            BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: pick_seam_point : end";
            cancel_check();
        }
        if (setup == spAligned || setup == spRear) {
            BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: align_seam_points : start";
            align_seam_points(seams, ranking);
            BOOST_LOG_TRIVIAL(debug) << "SeamPlacer: align_seam_points : end";
        }
    }
}

float SeamPlacer::place_seam_on_loop(const Layer &layer, ExtrusionLoop &loop, const Point &last_position) const
{
    const PrintObject *object = layer.object();
    const auto found = object_seams.find(object);
    const size_t raft = object != nullptr ? raft_layers(*object) : 0;
    const bool has_points = !loop.paths.empty() && !loop.paths.front().polyline.points.empty();
    if (found == object_seams.end() || layer.id() < raft || layer.id() - raft >= found->second.layers.size() ||
        !has_points || found->second.layers[layer.id() - raft].candidates.empty()) {
        loop.split_at(last_position, false, split_snap);
        return -FLT_MAX;
    }
    const SeamPlacementSettings settings{object->config().seam_position.value, object->config().staggered_inner_seams.value};
    return Zintra::place_seam_on_loop(found->second.layers[layer.id() - raft], float(layer.slice_z), settings, loop,
                                      last_position);
}

} // namespace Zintra
