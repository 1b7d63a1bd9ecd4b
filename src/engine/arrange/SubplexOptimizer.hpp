// Bounded local derivative-free minimisation (NLopt's subplex) with the
// stopping rules the nesting sets: tolerances and a stop value when given,
// an evaluation budget when not 0.
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace Zintra::arrangement::libnest2d::opt {

struct StopCriteria
{
    double   absolute_tolerance = std::numeric_limits<double>::quiet_NaN();
    double   relative_tolerance = std::numeric_limits<double>::quiet_NaN();
    double   stop_value = std::numeric_limits<double>::quiet_NaN();
    unsigned max_evaluations = 0;
};

struct Result
{
    int                 code = 0;
    std::vector<double> point;
    double              value = 0.;
};

// Minimises objective from start within [lower, upper] per variable. NLopt's
// failures are thrown as exceptions derived from std::exception.
Result minimize(const std::function<double(const std::vector<double> &)> &objective, const std::vector<double> &start,
                const std::vector<double> &lower, const std::vector<double> &upper, const StopCriteria &stop);

} // namespace Zintra::arrangement::libnest2d::opt
