#include "model/LayerHeightProfileEditing.hpp"

#include "config/ConfigOption.hpp"
#include "model/CuspHeightEstimator.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Zintra {

namespace {

double clamp_height(const ObjectSlicingParams &params, double h)
{
    return std::min(std::max(h, params.min_layer_height), params.max_layer_height);
}

// Height on the segment from (z0, h0) to (z1, h1); h0 on a segment without length.
double interpolate(double z0, double h0, double z1, double h1, double z)
{
    if (!(z1 > z0))
        return h0;
    const double t = (z - z0) / (z1 - z0);
    return (1. - t) * h0 + t * h1;
}

double range_layer_height(const ModelConfig &config, double fallback)
{
    const ConfigOption *opt = config.option("layer_height");
    return opt != nullptr ? opt->getFloat() : fallback;
}

double last_z(const std::vector<double> &profile) { return profile.empty() ? 0. : profile[profile.size() - 2]; }

// Height of the profile at z: the last height beyond the last point.
double height_at(const ObjectSlicingParams &params, const std::vector<double> &profile, double z)
{
    if (profile.empty())
        return params.layer_height;
    if (z >= last_z(profile))
        return profile.back();
    size_t k = 2;
    while (k + 2 < profile.size() && !(profile[k] > z))
        k += 2;
    return interpolate(profile[k - 2], profile[k - 1], profile[k], profile[k + 1], z);
}

} // namespace

void profile_append_step(std::vector<double> &profile, double z, double height)
{
    if (!profile.empty() && approx_equal(profile.back(), height)) {
        if (approx_equal(last_z(profile), z))
            return;
        if (profile.size() >= 4 && approx_equal(profile[profile.size() - 3], height)) {
            profile[profile.size() - 2] = z;
            return;
        }
    }
    profile.push_back(z);
    profile.push_back(height);
}

std::vector<double> profile_from_layer_ranges(const ObjectSlicingParams &params, const t_layer_config_ranges &ranges)
{
    struct Step
    {
        double low;
        double high;
        double height;
    };
    std::vector<Step> steps;
    steps.reserve(4 * ranges.size() + 1);
    if (params.first_layer_fixed())
        steps.push_back({0., params.object_first_layer_height, params.object_first_layer_height});
    for (const auto &[range, config] : ranges) {
        double       low    = range.first;
        const double high   = std::min(range.second, params.object_height());
        const double height = range_layer_height(config, params.layer_height);
        if (!steps.empty())
            low = std::max(low, steps.back().high);
        if (high > low + layer_epsilon)
            steps.push_back({low, high, height});
    }

    std::vector<double> profile;
    for (const Step &step : steps) {
        const double z = last_z(profile);
        if (z + layer_epsilon < step.low) {
            profile_append_step(profile, z, params.layer_height);
            profile_append_step(profile, step.low, params.layer_height);
        }
        profile_append_step(profile, step.low, step.height);
        profile_append_step(profile, step.high, step.height);
    }
    const double z = last_z(profile);
    if (z < params.object_height_uncompensated()) {
        profile_append_step(profile, z, params.layer_height);
        profile_append_step(profile, params.object_height_uncompensated(), params.layer_height);
    }
    return profile;
}

std::vector<double> make_adaptive_profile(const ObjectSlicingParams &params, const ModelObject &object, float quality)
{
    CuspHeightEstimator estimator(params);
    estimator.prepare(object);

    const double        first = params.object_first_layer_height;
    std::vector<double> profile{0., first};
    if (params.first_layer_fixed()) {
        profile.push_back(first);
        profile.push_back(first);
    }
    constexpr double max_step    = 0.04;
    double           print_z     = first;
    size_t           face_cursor = 0;
    while (print_z + layer_epsilon < params.object_height()) {
        float        height = std::min(float(params.max_layer_height),
                                       estimator.next_layer_height(float(print_z), quality, face_cursor));
        const double last   = profile.back();
        if (height > last + max_step)
            height = float(last + max_step);
        else if (height < last - max_step)
            height = float(last - max_step);
        // Heights that do not rise (zero height limits) would never reach the top.
        if (!(height > layer_epsilon))
            break;
        profile.push_back(print_z);
        profile.push_back(height);
        print_z += height;
    }
    const double gap = params.object_height() - last_z(profile);
    if (gap > 0.) {
        profile.push_back(params.object_height());
        profile.push_back(clamp_height(params, gap));
    }
    return profile;
}

std::vector<double> gaussian_kernel(unsigned int radius)
{
    const double        sigma = 0.3 * (double(radius) - 1.) + 0.8;
    const double        s     = 2. * sigma * sigma;
    std::vector<double> weights(2 * size_t(radius) + 1);
    for (size_t i = 0; i < weights.size(); ++i) {
        const double d = double(i) - double(radius);
        weights[i]     = std::exp(-d * d / s) / std::sqrt(std::numbers::pi * s);
    }
    return weights;
}

std::vector<double> blur_profile_once(const ObjectSlicingParams &params, const std::vector<double> &profile,
                                      const HeightProfileSmoothingParams &smoothing)
{
    // The fixed first-layer step is never changed.
    const size_t skip_points = params.first_layer_fixed() ? 2 : 0;
    const size_t points      = profile.size() / 2;
    if (profile.size() < 2 * skip_points + 6)
        return profile;

    const size_t              r      = std::max(smoothing.radius, 1u);
    const std::vector<double> kernel = gaussian_kernel(unsigned(r));
    const double              span   = params.max_layer_height - params.min_layer_height;
    const double              inv    = span == 0. ? 1. : 1. / span;

    std::vector<double> out(profile.begin(), profile.begin() + std::ptrdiff_t(2 * skip_points));
    out.reserve(2 * points);
    for (size_t i = skip_points; i < points; ++i) {
        const double zi = profile[2 * i];
        const double hi = profile[2 * i + 1];
        double       sum = 0.;
        double       total = 0.;
        const size_t from  = std::max(i >= r ? i - r : 0, skip_points);
        const size_t to    = std::min(i + r, points - 1);
        for (size_t j = from; j <= to; ++j) {
            const double zj = profile[2 * j];
            const double hj = profile[2 * j + 1];
            if (std::abs(zi - zj) * params.layer_height > double(r) * params.layer_height)
                continue;
            const double w = kernel[r + j - i] * std::sqrt(std::abs(params.max_layer_height - hj) * inv);
            sum += w * hj;
            total += w;
        }
        double h = total > 0. ? sum / total : hi;
        h        = clamp_height(params, h);
        if (smoothing.keep_min)
            h = std::min(h, hi);
        out.push_back(zi);
        out.push_back(h);
    }
    return out;
}

std::vector<double> smooth_profile(const std::vector<double> &profile, const ObjectSlicingParams &params,
                                   const HeightProfileSmoothingParams &smoothing)
{
    std::vector<double> out = profile;
    for (int pass = 0; pass < 6; ++pass)
        out = blur_profile_once(params, out, smoothing);
    return out;
}

void edit_profile_at(const ObjectSlicingParams &params, std::vector<double> &profile, double z, double delta,
                     double band, LayerEditAction action)
{
    const double lo_limit = params.first_layer_fixed() ? params.object_first_layer_height : 0.;
    const double hi_limit = params.object_height_uncompensated();
    if (z < lo_limit || z > hi_limit)
        return;
    // An object without a profile is edited from the profile its settings give.
    if (profile.size() < 2)
        profile = profile_from_layer_ranges(params, {});
    if (profile.size() < 2)
        return;

    const double current = height_at(params, profile, z);
    switch (action) {
    case LayerEditAction::decrease:
        delta = -delta;
        [[fallthrough]];
    case LayerEditAction::increase:
        if (delta > 0.) {
            if (current >= params.max_layer_height - layer_epsilon)
                return;
            delta = std::min(delta, params.max_layer_height - current);
        } else {
            if (current <= params.min_layer_height + layer_epsilon)
                return;
            delta = std::max(delta, params.min_layer_height - current);
        }
        break;
    case LayerEditAction::reduce:
    case LayerEditAction::smooth:
        delta = std::min(std::abs(delta), std::abs(params.layer_height - current));
        if (delta < layer_epsilon)
            return;
        break;
    }

    const double half   = 0.5 * band;
    const double lo     = std::max(lo_limit, z - half);
    const double hi     = z + half;
    const size_t points = profile.size() / 2;
    auto         pz     = [&profile](size_t p) { return profile[2 * p]; };
    auto         ph     = [&profile](size_t p) { return profile[2 * p + 1]; };
    // Cosine across the band centred at z, -1 outside it, so that the weights built on it vanish there.
    auto bump = [&](double at) { return std::abs(at - z) < half ? std::cos(2. * std::numbers::pi * (at - z) / band) : -1.; };

    size_t cursor    = 0;
    bool   any_below = false;
    while (cursor < points && pz(cursor) < lo) {
        any_below = true;
        ++cursor;
    }
    if (any_below)
        --cursor;

    std::vector<double> out;
    if (any_below)
        out.assign(profile.begin(), profile.begin() + std::ptrdiff_t(2 * (cursor + 1)));
    const size_t band_start = out.size();
    bool         consumed   = false;
    for (double zz = lo; zz < hi;) {
        double h = ph(cursor);
        if (cursor + 1 < points)
            h = interpolate(pz(cursor), h, pz(cursor + 1), ph(cursor + 1), zz);
        const double weight = 0.5 + 0.5 * bump(zz);
        switch (action) {
        case LayerEditAction::increase:
        case LayerEditAction::decrease: h += weight * delta; break;
        case LayerEditAction::reduce: {
            const double d    = h - params.layer_height;
            const double step = weight * delta;
            if (std::abs(d) > step)
                h = d > 0. ? h - step : h + step;
            else
                h = params.layer_height;
            break;
        }
        case LayerEditAction::smooth: break;
        }
        h = clamp_height(params, h);
        if (zz == hi_limit) {
            if (!out.empty() && last_z(out) + layer_epsilon > zz)
                out.resize(out.size() - 2);
            out.push_back(zz);
            out.push_back(h);
            consumed = true;
            break;
        }
        if (out.empty() || last_z(out) + layer_epsilon < zz) {
            out.push_back(zz);
            out.push_back(h);
        }
        zz = std::min(zz + 0.1, hi_limit);
        while (cursor + 1 < points && pz(cursor + 1) < zz)
            ++cursor;
    }
    const size_t band_end = out.size();
    if (!consumed && cursor + 1 < points) {
        out.insert(out.end(), profile.begin() + std::ptrdiff_t(2 * (cursor + 1)),
                   profile.begin() + std::ptrdiff_t(2 * points));
    } else if (out.empty() || last_z(out) + 0.5 * layer_epsilon < hi_limit) {
        out.push_back(pz(points - 1));
        out.push_back(ph(points - 1));
    }
    profile = std::move(out);

    if (action != LayerEditAction::smooth)
        return;
    const size_t from = band_start == 0 ? 2 : band_start;
    const size_t to   = band_end == profile.size() ? band_end - 2 : band_end;
    for (int round = 0; round < 6; ++round) {
        const std::vector<double> copy = profile;
        for (size_t k = from; k + 3 < profile.size() && k < to; k += 2) {
            const double t = 0.25 + 0.25 * bump(profile[k]);
            profile[k + 1] = (1. - t) * copy[k + 1] + 0.5 * t * (copy[k - 1] + copy[k + 3]);
        }
    }
}

} // namespace Zintra
