#include "arrange/SubplexOptimizer.hpp"

#include <nlopt.hpp>

namespace Zintra::arrangement::libnest2d::opt {

namespace {

using Objective = std::function<double(const std::vector<double> &)>;

double call_objective(const std::vector<double> &x, std::vector<double> &, void *data)
{
    return (*static_cast<const Objective *>(data))(x);
}

} // namespace

Result minimize(const Objective &objective, const std::vector<double> &start, const std::vector<double> &lower,
                const std::vector<double> &upper, const StopCriteria &stop)
{
    nlopt::opt solver(nlopt::LN_SBPLX, unsigned(start.size()));
    solver.set_lower_bounds(lower);
    solver.set_upper_bounds(upper);
    if (!std::isnan(stop.absolute_tolerance))
        solver.set_ftol_abs(stop.absolute_tolerance);
    if (!std::isnan(stop.relative_tolerance))
        solver.set_ftol_rel(stop.relative_tolerance);
    if (!std::isnan(stop.stop_value))
        solver.set_stopval(stop.stop_value);
    if (stop.max_evaluations != 0)
        solver.set_maxeval(int(stop.max_evaluations));
    solver.set_min_objective(call_objective, const_cast<Objective *>(&objective));

    Result result;
    result.point = start;
    result.code  = int(solver.optimize(result.point, result.value));
    return result;
}

} // namespace Zintra::arrangement::libnest2d::opt
