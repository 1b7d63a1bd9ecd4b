#include "gcode/SeamAlignment.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zintra;

namespace {

// One loop per layer along a straight run: candidates at x = jitter, 5, 10
// (y = 0, turn angle 0), the seam picked at the first; layers 0.2 mm apart.
void fill_layers(ObjectSeamData &object, size_t count, float jitter)
{
    object.layers.resize(count);
    for (size_t l = 0; l < count; ++l) {
        LayerSeamData &layer = object.layers[l];
        SeamLoop &loop = layer.loops.emplace_back();
        loop.flow_width = 0.45f;
        const float z = 0.2f * float(l + 1), x0 = (l % 2 ? jitter : -jitter);
        for (float x : {x0, 5.f, 10.f}) {
            SeamCandidate c;
            c.position = Vec3f(x, 0.f, z);
            c.loop = &loop;
            layer.candidates.push_back(c);
        }
        loop.end_index = layer.candidates.size();
        layer.build_candidate_tree();
    }
}

} // namespace

TEST(SeamAlignment, ChainsOfFiveAreLeftAloneChainsOfSixAligned)
{
    const SeamRanking ranking = SeamRanking::for_setup(spAligned);
    ObjectSeamData five;
    fill_layers(five, 5, 0.3f);
    align_seam_points(five, ranking);
    for (const LayerSeamData &layer : five.layers)
        EXPECT_FALSE(layer.loops.front().finalized);

    ObjectSeamData six;
    fill_layers(six, 6, 0.3f);
    align_seam_points(six, ranking);
    for (const LayerSeamData &layer : six.layers) {
        const SeamLoop &loop = layer.loops.front();
        ASSERT_TRUE(loop.finalized);
        EXPECT_EQ(loop.seam_index, 0u);
        // On a straight run the seam moves onto the smooth curve: the
        // zig-zag of +-0.3 mm shrinks.
        EXPECT_LT(std::abs(loop.final_position.x()), 0.2f);
        EXPECT_FLOAT_EQ(loop.final_position.z(), layer.candidates.front().position.z());
    }
}

TEST(SeamAlignment, SharpCornerKeepsItsPositionAndSingleLayerIsNotAligned)
{
    const SeamRanking ranking = SeamRanking::for_setup(spAligned);
    ObjectSeamData object;
    fill_layers(object, 8, 0.3f);
    for (LayerSeamData &layer : object.layers)
        layer.candidates.front().turn_angle = 1.2f; // sharper than 55 degrees
    align_seam_points(object, ranking);
    for (const LayerSeamData &layer : object.layers) {
        ASSERT_TRUE(layer.loops.front().finalized);
        EXPECT_EQ(layer.loops.front().final_position, layer.candidates.front().position);
    }

    ObjectSeamData single;
    fill_layers(single, 1, 0.f);
    align_seam_points(single, ranking);
    EXPECT_FALSE(single.layers.front().loops.front().finalized);
}

TEST(SeamAlignment, FinalizedLoopsAreNeverChained)
{
    const SeamRanking ranking = SeamRanking::for_setup(spAligned);
    ObjectSeamData object;
    fill_layers(object, 3, 0.f);
    object.layers[1].loops.front().finalized = true;
    EXPECT_FALSE(next_chain_seam(object.layers, {0.f, 0.f, 0.4f}, 1, 1.8f, ranking));
    // The upward trace misses on layer 1, so the chain from layer 2 goes down
    // from the layer directly below it and stops there too.
    const std::vector<SeamReference> chain = trace_seam_chain(object, {2, 0}, ranking);
    EXPECT_EQ(chain, (std::vector<SeamReference>{{2, 0}}));
    const std::vector<SeamReference> from_bottom = trace_seam_chain(object, {0, 0}, ranking);
    EXPECT_EQ(from_bottom, (std::vector<SeamReference>{{0, 0}}));
}
