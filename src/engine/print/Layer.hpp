// A layer of a print object with one region part per print region present in
// it, and the support layers built beside the object's layers.
#pragma once

#include "geometry/ExPolygon.hpp"
#include "print/ExtrusionEntityCollection.hpp"
#include "print/PrintRegion.hpp"
#include "print/SurfaceCollection.hpp"

#include <map>

namespace Zintra {

class Layer;
class PrintObject;

namespace FillAdaptive {
struct CubeOctree;
}
namespace FillLightning {
class Generator;
}

// The part of a layer that belongs to one print region.
class LayerRegion
{
public:
    LayerRegion(Layer *layer, const PrintRegion *region) : m_layer(layer), m_region(region) {}
    LayerRegion(const LayerRegion &) = delete;
    LayerRegion &operator=(const LayerRegion &) = delete;

    Layer *layer() { return m_layer; }
    const Layer *layer() const { return m_layer; }
    const PrintRegion &region() const { return *m_region; }

    // The region's line for the role at this layer's height (or the given
    // one); the first layer takes first-layer widths.
    Flow flow(FlowRole role) const;
    Flow flow(FlowRole role, double layer_height) const;
    // Bridges: a round bead of the nozzle scaled by the bridge flow ratio when
    // thick, else the role's line with its cross-section scaled by the ratio.
    Flow bridge_extrusion_flow(FlowRole role, bool thick_bridges) const;
    // The solid infill spacing in units, squared: an area threshold.
    double solid_spacing_squared() const;
    // Retypes the fill surfaces where the region has no top or bottom shells, or is solid.
    void adjust_fill_surface_types();
    // The fill surfaces become the typed slices clipped to fill_expolygons.
    void clip_fill_surfaces();
    // Grows tops, bottoms and bridges into the internal areas next to them,
    // gives bridges their direction and rebuilds the fill surfaces. The layer
    // below and its covered area are accepted but not read.
    void process_external_surfaces(const Layer *lower_layer, const Polygons *lower_layer_covered);
    // The slices inside the polygons, all internal.
    void trim_slices(const Polygons &trimming);
    // Keeps what an opening by step removes only inside the trimming polygons.
    void foot_compensation_step(float step, const Polygons &trimming);
    ExPolygons slices_to_expolygons() const;

    // Debug pictures; the numbered forms count files per name from 0.
    void export_slices_to_svg(const std::string &path) const;
    void export_fill_surfaces_to_svg(const std::string &path) const;
    void export_slices_to_svg_numbered(const std::string &name) const;
    void export_fill_surfaces_to_svg_numbered(const std::string &name) const;

    // The region's areas of the layer, typed once the surfaces are classified.
    SurfaceCollection slices;
    // The untyped slices kept across surface classification.
    ExPolygons raw_slices;
    ExtrusionEntityCollection thin_fills;
    // The area left for infill, with and without the wall overlap.
    ExPolygons        fill_expolygons;
    SurfaceCollection fill_surfaces;
    ExPolygons        fill_no_overlap_expolygons;
    Polylines         unsupported_bridge_edges;
    ExtrusionEntityCollection perimeters;
    ExtrusionEntityCollection fills;

    // Makes the walls of slices (shared by the compatible regions) and writes
    // the areas left for infill to the two outputs.
    void make_perimeters(const SurfaceCollection &slices, const std::vector<LayerRegion *> &compatible_regions,
                         SurfaceCollection &fill_surfaces, ExPolygons &fill_no_overlap);

private:
    Layer             *m_layer;
    const PrintRegion *m_region;
};

using LayerRegionPtrs = std::vector<LayerRegion *>;

// A stretch of a layer's extrusions estimated to curl up.
struct CurledSegment
{
    Point a;
    Point b;
    // Millimetres.
    float height = 0.f;
};

class Layer
{
public:
    Layer *layer_above = nullptr;
    Layer *layer_below = nullptr;
    // Millimetres.
    double slice_z;
    double print_z;
    double height;

    std::vector<CurledSegment> curled_segments;
    // Islands the tree supports mark; heights keyed by the island's address in lslices.
    ExPolygons                         sharp_tail_islands;
    ExPolygons                         cantilever_islands;
    std::map<const ExPolygon *, float> sharp_tail_heights;
    // The merged islands in travel order and their boxes.
    ExPolygons               lslices;
    std::vector<BoundingBox> lslice_boxes;
    ExPolygons               overhang_polygons;
    BoundingBox              overhang_bbox;

    Layer(size_t id, PrintObject *object, double height, double print_z, double slice_z)
        : slice_z(slice_z), print_z(print_z), height(height), m_id(id), m_object(object)
    {}
    Layer(const Layer &) = delete;
    Layer &operator=(const Layer &) = delete;

    // Some region holds walls or infill.
    virtual bool has_extrusions() const;
    virtual ~Layer();

    size_t id() const { return m_id; }
    void set_id(size_t id) { m_id = id; }
    PrintObject *object() { return m_object; }
    const PrintObject *object() const { return m_object; }
    const LayerRegionPtrs &regions() const { return m_regions; }
    LayerRegion *get_region(size_t index) { return m_regions[index]; }
    const LayerRegion *get_region(size_t index) const { return m_regions[index]; }
    size_t region_count() const { return m_regions.size(); }

    // A new empty part of this layer for the print region.
    LayerRegion *add_region(const PrintRegion *print_region);
    void clear_regions();
    // No region holds slices.
    bool empty() const;
    // Rebuilds lslices from the regions' slices, in travel order.
    void make_slices();
    // The regions' slices that carry shells, infill or walls, grown by
    // offset_scaled and united.
    ExPolygons merged(float offset_scaled) const;
    // Keeps the untyped slices before surface classification, and brings them back.
    void backup_untyped_slices();
    void restore_untyped_slices();
    void restore_untyped_slices_for_fill();
    // Walls and infill areas of every region, regions of equal wall settings in one pass.
    void make_perimeters();

    // Replaces every region's fills with the infill of its fill surfaces, then
    // the thin fills. The octrees and the lightning generator are borrowed
    // and may be null.
    void build_fills(const FillAdaptive::CubeOctree *adaptive_octree, const FillAdaptive::CubeOctree *support_octree,
                     const FillLightning::Generator *lightning_generator);
    // The lines the sparse-infill groups of this layer would produce, without extrusions.
    Polylines sparse_infill_anchor_lines(const FillAdaptive::CubeOctree *adaptive_octree,
                                         const FillAdaptive::CubeOctree *support_octree,
                                         const FillLightning::Generator *lightning_generator) const;
    // Appends the ironing passes of the regions that ask for them to their fills.
    void build_ironing();

protected:
    size_t          m_id;
    PrintObject    *m_object;
    LayerRegionPtrs m_regions;
};

using LayerPtrs = std::vector<Layer *>;

class SupportLayer : public Layer
{
public:
    ExPolygons                support_islands;
    ExtrusionEntityCollection support_fills;
    // 0 for ordinary supports, 1 for a layer of the tree supports.
    int32_t support_type = 0;

    SupportLayer(size_t id, size_t interface_id, PrintObject *object, double height, double print_z, double slice_z)
        : Layer(id, object, height, print_z, slice_z), m_interface_id(interface_id)
    {}

    bool has_extrusions() const override { return !support_fills.empty(); }
    // Simplifies every support path of the collection, nested ones included,
    // by the print's resolution or by arc fitting; throws InvalidArgument for
    // an entity of an unknown kind.
    void simplify_support_entity_collection(ExtrusionEntityCollection *collection) const;
    // Zero-based number of the interface layer; its parity alternates the interface pattern.
    size_t interface_id() const { return m_interface_id; }

private:
    size_t m_interface_id;
};

using SupportLayerPtrs = std::vector<SupportLayer *>;

// One surface of the template's type and values per island of src; src is left empty.
void surfaces_append(Surfaces &dst, ExPolygons &&src, const Surface &surface_template);
// The areas of the surfaces, in order.
ExPolygons to_expolygons(const Surfaces &surfaces);
// The union of the contour boxes of the region's slices; undefined without slices.
BoundingBox get_bounding_box(const LayerRegion &region);
BoundingBox get_bounding_box(const LayerRegionPtrs &regions);

} // namespace Zintra
