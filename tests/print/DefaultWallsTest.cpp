#include "PrintApplyTestScene.hpp"

#include "print/ExtrusionLoop.hpp"

using namespace Zintra;
using namespace Zintra::test;

TEST(DefaultWalls, CubeGetsTwoVariableWidthLoopsPerLayerWithInfillInside)
{
    ApplyScene scene;
    scene.config.set("layer_height", 0.2);
    scene.config.set("initial_layer_print_height", 0.2);
    add_cube_object(scene.model, 20., 20., 20.);
    scene.apply();
    PrintObject &object = *scene.print.get_object(0);
    ASSERT_EQ(object.config().wall_generator.value, pgtArachne);
    object.slice_into_layers();
    object.make_perimeters();
    ASSERT_GT(object.layers().size(), 90u);
    for (const Layer *layer : object.layers()) {
        const LayerRegion &region = *layer->get_region(0);
        const WallSequence sequence = region.region().config().wall_sequence.value;
        ASSERT_EQ(region.perimeters.entities.size(), 1u) << "layer " << layer->id();
        const auto &island = static_cast<const ExtrusionEntityCollection &>(*region.perimeters.entities.front());
        std::vector<int> insets;
        for (const ExtrusionEntity *e : island.entities) {
            const auto *loop = dynamic_cast<const ExtrusionLoop *>(e);
            ASSERT_NE(loop, nullptr) << "layer " << layer->id();
            EXPECT_EQ(loop->first_point(), loop->last_point());
            insets.push_back(loop->inset_idx);
            for (const ExtrusionPath &path : loop->paths)
                EXPECT_GT(path.width, 0.3f);
        }
        EXPECT_EQ(insets, sequence == wsOuterInner ? std::vector<int>({0, 1}) : std::vector<int>({1, 0}))
            << "layer " << layer->id();
        const BoundingBox outline = get_bounding_box(layer->lslices);
        ASSERT_FALSE(region.fill_expolygons.empty());
        const BoundingBox infill = get_bounding_box(region.fill_expolygons);
        EXPECT_GT(infill.min.x, outline.min.x + scaled(0.5));
        EXPECT_LT(infill.max.x, outline.max.x - scaled(0.5));
    }
}
