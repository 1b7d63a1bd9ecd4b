// A print assembled by hand for the tool-ordering and purge tests: objects
// with layers, regions and tool paths of chosen extruders and volumes.
#pragma once

#include "print/ExtrusionPath.hpp"
#include "print/Print.hpp"

#include "model/ModelTestUtils.hpp"

#include <memory>
#include <vector>

namespace Zintra::test {

struct HandBuiltPrint
{
    // Opens the print's model and full configuration to the test.
    struct OpenPrint : Print
    {
        using Print::m_full_print_config;
        using Print::m_model;
    };

    Model                                     model;
    OpenPrint                                 print;
    std::vector<std::unique_ptr<PrintRegion>> regions;

    HandBuiltPrint(size_t filaments = 4)
    {
        PrintConfig &config = print.config();
        config.filament_diameter.values.assign(filaments, 1.75);
        config.nozzle_diameter.values.assign(filaments, 0.4);
        config.max_layer_height.values.assign(filaments, 0.3);
        config.filament_soluble.values.assign(filaments, 0);
        config.filament_is_support.values.assign(filaments, 0);
    }

    PrintObject *add_object(size_t copies = 1)
    {
        ModelObject   *object = add_cube_object(model);
        PrintInstances instances;
        for (size_t i = 0; i < copies; ++i)
            instances.push_back({ nullptr, object->instances.front(), Point(coord_t(i) * 30000000, 0) });
        std::lock_guard<std::mutex> lock(print.state_mutex());
        PrintObject *added = print.add_object(std::make_unique<PrintObject>(&print, object, Transform3d::Identity(), instances));
        added->config().layer_height.value = 0.2;
        return added;
    }

    const PrintRegion *region(int wall, int sparse, int solid, bool infill_first = false)
    {
        PrintRegionConfig config;
        config.wall_filament.value          = wall;
        config.sparse_infill_filament.value = sparse;
        config.solid_infill_filament.value  = solid;
        config.is_infill_first.value        = infill_first;
        regions.push_back(std::make_unique<PrintRegion>(config));
        return regions.back().get();
    }

    // A collection of one straight path of `volume` mm³ appended to `parent`.
    static ExtrusionEntityCollection *add_collection(ExtrusionEntityCollection &parent, ExtrusionRole role, double volume = 10.)
    {
        auto *collection = new ExtrusionEntityCollection();
        ExtrusionPath path(role);
        path.polyline   = Polyline(Points{ { 0, 0 }, { scaled(10.), 0 } });
        path.mm3_per_mm = volume / 10.;
        collection->entities.push_back(path.clone());
        parent.entities.push_back(collection);
        return collection;
    }

    // A layer with one region that prints walls and fills of the given roles.
    static LayerRegion *add_layer(PrintObject *object, double print_z, const PrintRegion *region, bool walls,
                                  std::vector<ExtrusionRole> fills, double height = 0.2)
    {
        Layer       *layer  = object->add_layer(int(object->layer_count()), height, print_z, print_z - height / 2.);
        LayerRegion *layerm = layer->add_region(region);
        if (walls)
            add_collection(layerm->perimeters, ExtrusionRole::OuterWall);
        for (ExtrusionRole role : fills)
            add_collection(layerm->fills, role);
        return layerm;
    }
};

} // namespace Zintra::test
