// The XY corrections of a layer's region slices: contour and hole
// compensation on every layer and the elephant-foot shrink of the first
// layers, followed by rebuilding the layer's islands.
#pragma once

#include "geometry/ExPolygon.hpp"
#include "print/Flow.hpp"

namespace Zintra {

class Layer;

// Units, as floats; 0 switches a correction off.
struct SliceCompensation
{
    float hole          = 0.f;
    float contour       = 0.f;
    float elephant_foot = 0.f;
    // Layers over which the elephant-foot shrink falls off to nothing.
    int elephant_foot_layers = 0;

    // The elephant-foot shrink of layer index (units); 0 above its layers.
    float elephant_foot_at(size_t index) const;
};

// Contours offset by contour_delta, holes by hole_delta (positive grows
// both); an island whose contour vanishes goes with its holes.
ExPolygons offset_contours_and_holes(float contour_delta, float hole_delta, const ExPolygons &expolygons);

// The elephant-foot shrink with the outer-wall line's width and spacing as the minimum width.
ExPolygons compensate_elephant_foot(const ExPolygons &islands, const Flow &outer_wall, double compensation_mm);

// Corrects the slices of every region of the layer and rebuilds its islands.
// uncompensated receives the islands before the elephant-foot shrink on
// layers that get one; it may be null otherwise. Touches only this layer.
void compensate_layer_slices(Layer &layer, size_t index, const SliceCompensation &values, ExPolygons *uncompensated);

} // namespace Zintra
