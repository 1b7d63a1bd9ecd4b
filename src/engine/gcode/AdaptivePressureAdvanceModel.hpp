// Pressure advance of one filament as a function of volumetric flow rate and
// acceleration, interpolated from measured "advance,flow,acceleration" lines.
#pragma once

#include "geometry/MonotoneCubicInterpolator.hpp"

#include <map>
#include <string>
#include <vector>

namespace Zintra {

class AdaptivePressureAdvanceModel
{
public:
    // 0 on success; -1 when a number does not read (the model is then empty).
    // Flow rates repeated at one acceleration are merged at their mean advance;
    // an acceleration with fewer than two distinct flow rates is left out.
    int load_model(const std::string &text);
    // Rounded to 3 decimals; -1 when the model holds no data.
    double value_at(double flow_rate, double acceleration) const;
    bool   initialized() const { return m_initialized; }

private:
    std::map<double, MonotoneCubicInterpolator> m_models_by_acceleration;
    std::vector<double>                         m_accelerations;
    bool                                        m_initialized = false;
};

} // namespace Zintra
