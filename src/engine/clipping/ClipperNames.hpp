// Gives a namespace the clipping engine's public names for one point type, so
// that the plain build and the z-carrying build read alike.
#pragma once

#include "clipping/ClipperOffset.hpp"
#include "clipping/PathOperations.hpp"

#define ZINTRA_CLIPPER_NAMES(POINT)                                              \
    using ClipPath          = ::Zintra::clipping::Path<POINT>;                   \
    using ClipPaths         = ::Zintra::clipping::Paths<POINT>;                  \
    using ClipperBase       = ::Zintra::clipping::ClipperBase<POINT>;            \
    using Clipper           = ::Zintra::clipping::Clipper<POINT>;                \
    using ClipperOffset     = ::Zintra::clipping::ClipperOffset<POINT>;          \
    using PolyNode          = ::Zintra::clipping::PolyNode<POINT>;               \
    using PolyTree          = ::Zintra::clipping::PolyTree<POINT>;               \
    using clipperException  = ::Zintra::clipping::ClipperException<POINT>;       \
    using ZFillCallback     = ::Zintra::clipping::ZFillCallback<POINT>;          \
    using ::Zintra::clipping::ClipRect;                                          \
    using ::Zintra::clipping::ClipOperation;                                     \
    using enum ::Zintra::clipping::ClipOperation;                                \
    using ::Zintra::clipping::WindingRule;                                       \
    using enum ::Zintra::clipping::WindingRule;                                  \
    using ::Zintra::clipping::PathRole;                                          \
    using enum ::Zintra::clipping::PathRole;                                     \
    using ::Zintra::clipping::ClipperOption;                                     \
    using enum ::Zintra::clipping::ClipperOption;                                \
    using ::Zintra::clipping::JoinStyle;                                         \
    using enum ::Zintra::clipping::JoinStyle;                                    \
    using ::Zintra::clipping::EndStyle;                                          \
    using enum ::Zintra::clipping::EndStyle;                                     \
    using ::Zintra::clipping::ContourFilter;                                     \
    using enum ::Zintra::clipping::ContourFilter;                                \
    using ::Zintra::clipping::low_range;                                         \
    using ::Zintra::clipping::high_range;                                        \
    using ::Zintra::clipping::area;                                              \
    using ::Zintra::clipping::orientation;                                       \
    using ::Zintra::clipping::point_in_polygon;                                  \
    using ::Zintra::clipping::clean_polygon;                                     \
    using ::Zintra::clipping::clean_polygons;                                    \
    using ::Zintra::clipping::reverse_path;                                      \
    using ::Zintra::clipping::reverse_paths;                                     \
    using ::Zintra::clipping::translate_path;                                    \
    using ::Zintra::clipping::simplify_polygon;                                  \
    using ::Zintra::clipping::minkowski_sum;                                     \
    using ::Zintra::clipping::minkowski_difference;                              \
    using ::Zintra::clipping::tree_to_paths;                                     \
    using ::Zintra::clipping::closed_paths_from_tree;                            \
    using ::Zintra::clipping::open_paths_from_tree;                              \
    using ::Zintra::clipping::operator<<

// Both builds are compiled once, in the engine library.
#define ZINTRA_CLIPPER_INSTANCES(EXTERN, POINT)                                  \
    EXTERN template class ::Zintra::clipping::ClipperBase<POINT>;                \
    EXTERN template class ::Zintra::clipping::Clipper<POINT>;                    \
    EXTERN template class ::Zintra::clipping::ClipperOffset<POINT>;              \
    EXTERN template class ::Zintra::clipping::PolyTree<POINT>
