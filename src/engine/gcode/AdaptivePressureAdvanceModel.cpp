#include "gcode/AdaptivePressureAdvanceModel.hpp"

#include "gcode/GCodeTextScan.hpp"
#include "platform/Exception.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

namespace Zintra {

int AdaptivePressureAdvanceModel::load_model(const std::string &text)
{
    m_models_by_acceleration.clear();
    m_accelerations.clear();
    std::map<double, std::pair<std::vector<double>, std::vector<double>>> samples;
    try {
        std::string_view rest(text);
        while (!rest.empty()) {
            const size_t           newline = rest.find('\n');
            std::string_view       line    = rest.substr(0, newline);
            rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
            if (line.empty())
                continue;
            std::array<double, 3> fields{0., 0., 0.};
            for (size_t i = 0; i < fields.size(); ++i) {
                if (line.empty())
                    break;
                const size_t comma = line.find(',');
                fields[i]          = parse_double_or_throw(line.substr(0, comma));
                line.remove_prefix(comma == std::string_view::npos ? line.size() : comma + 1);
                if (comma == std::string_view::npos)
                    break;
            }
            auto &[flow_rates, advances] = samples[fields[2]];
            flow_rates.push_back(fields[1]);
            advances.push_back(fields[0]);
        }
        for (const auto &[acceleration, pairs] : samples) {
            // Flow rates given twice count once: the interpolator merges them.
            std::vector<double> distinct = pairs.first;
            std::sort(distinct.begin(), distinct.end());
            if (std::unique(distinct.begin(), distinct.end()) - distinct.begin() < 2)
                continue;
            m_models_by_acceleration.emplace(acceleration, MonotoneCubicInterpolator(pairs.first, pairs.second));
            m_accelerations.push_back(acceleration);
        }
    } catch (const InvalidArgument &) {
        m_models_by_acceleration.clear();
        m_accelerations.clear();
        m_initialized = false;
        return -1;
    }
    m_initialized = true;
    return 0;
}

double AdaptivePressureAdvanceModel::value_at(double flow_rate, double acceleration) const
{
    std::vector<double> accelerations, values;
    for (double stored : m_accelerations) {
        const double value = m_models_by_acceleration.at(stored).evaluate(flow_rate);
        if (value != -1.) {
            accelerations.push_back(stored);
            values.push_back(value);
        }
    }
    double value = -1.;
    if (values.size() >= 2)
        value = MonotoneCubicInterpolator(accelerations, values).evaluate(acceleration);
    else if (values.size() == 1)
        value = values.front();
    else
        return -1.;
    return std::round(value * 1000.) / 1000.;
}

} // namespace Zintra
