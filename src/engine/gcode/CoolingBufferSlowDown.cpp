#include "gcode/CoolingBuffer.hpp"

#include <algorithm>

namespace Zintra {

namespace {

constexpr float epsilon = 1e-4f;

using Tables = std::vector<CoolingBuffer::ExtruderLines *>;

template<typename Visit> void for_each_adjustable(const Tables &tables, size_t from, Visit &&visit)
{
    for (size_t t = from; t < tables.size(); ++t)
        for (size_t i = 0; i < tables[t]->adjustable_count; ++i)
            visit(tables[t]->lines[i]);
}

// The feed rate at which the records faster than `min_feedrate` absorb `stretch` seconds more.
float feedrate_for_time_stretch(const Tables &tables, size_t from, float min_feedrate, float stretch)
{
    float result = min_feedrate;
    for (int round = 0; round < 20; ++round) {
        double feedrate_times_time = 0.;
        double summed_time         = 0.;
        for_each_adjustable(tables, from, [&](const CoolingBuffer::LineRecord &line) {
            if (line.feedrate > min_feedrate) {
                feedrate_times_time += double(line.feedrate) * double(line.time);
                summed_time += line.time;
            }
        });
        const double denominator = double(stretch) + summed_time;
        if (!(denominator > 0.))
            return result;
        result = float(feedrate_times_time / denominator);
        if (result < min_feedrate + epsilon)
            return result;
        bool passed_one = false;
        for_each_adjustable(tables, from, [&](const CoolingBuffer::LineRecord &line) {
            passed_one |= line.feedrate > min_feedrate && line.feedrate < result;
        });
        if (!passed_one)
            return result;
        min_feedrate = result;
    }
    return result;
}

// Lowers the fastest adjustable records of the tables step by step, never below
// a table's minimum speed, until `stretch` seconds are added.
void slow_down_extruder_range(Tables tables, float stretch)
{
    float feedrate = 0.f;
    for (CoolingBuffer::ExtruderLines *table : tables) {
        table->range_begin = table->range_end = 0;
        if (!table->lines.empty())
            feedrate = std::max(feedrate, table->lines.front().feedrate);
    }
    std::stable_sort(tables.begin(), tables.end(),
                     [](const auto *a, const auto *b) { return a->min_speed > b->min_speed; });
    for (;;) {
        for (CoolingBuffer::ExtruderLines *table : tables) {
            table->range_end = table->range_begin;
            while (table->range_end < table->adjustable_count &&
                   table->lines[table->range_end].feedrate > feedrate - epsilon)
                ++table->range_end;
        }
        float next_feedrate = 0.f;
        for (const CoolingBuffer::ExtruderLines *table : tables)
            if (table->range_end < table->adjustable_count)
                next_feedrate = std::max(next_feedrate, table->lines[table->range_end].feedrate);

        for (size_t a = 0; a < tables.size();) {
            const float min_speed = tables[a]->min_speed;
            if (min_speed == 0.f) {
                float adjustable_time = 0.f;
                auto  proportional    = [](const CoolingBuffer::LineRecord &line) {
                    return (line.kind & CoolingBuffer::LINE_VARIABLE_SPEED) && line.time > 0.f &&
                           line.time < line.time_max;
                };
                for (size_t t = a; t < tables.size(); ++t)
                    for (const CoolingBuffer::LineRecord &line : tables[t]->lines)
                        if (proportional(line))
                            adjustable_time += line.time;
                if (adjustable_time <= 0.f)
                    return;
                const float rate = (adjustable_time + stretch) / adjustable_time;
                for (size_t t = a; t < tables.size(); ++t)
                    for (CoolingBuffer::LineRecord &line : tables[t]->lines)
                        if (proportional(line)) {
                            line.slowed   = true;
                            line.time     = std::min(line.time * rate, line.time_max);
                            line.feedrate = line.length / line.time;
                        }
                return;
            }
            float limit    = std::max(next_feedrate, min_speed);
            float possible = 0.f;
            for_each_adjustable(tables, a, [&](const CoolingBuffer::LineRecord &line) {
                if (line.feedrate > limit)
                    possible += (line.feedrate / limit - 1.f) * line.time;
            });
            const bool last_round = possible >= stretch;
            if (last_round)
                limit = feedrate_for_time_stretch(tables, a, limit, stretch);
            else
                stretch -= possible;
            for_each_adjustable(tables, a, [&](CoolingBuffer::LineRecord &line) {
                if (line.feedrate > limit) {
                    line.time *= std::max(1.f, line.feedrate / limit);
                    line.feedrate = limit;
                    line.slowed   = true;
                }
            });
            if (last_round)
                return;
            ++a;
            while (a < tables.size() && tables[a]->min_speed > min_speed - epsilon)
                ++a;
        }
        if (next_feedrate == 0.f)
            return;
        for (CoolingBuffer::ExtruderLines *table : tables)
            table->range_begin = table->range_end;
        feedrate = next_feedrate;
    }
}

} // namespace

float CoolingBuffer::ExtruderLines::summed_time() const
{
    float sum = 0.f;
    for (const LineRecord &line : lines)
        sum += line.time;
    return sum;
}

void CoolingBuffer::ExtruderLines::sort_for_slow_down()
{
    std::sort(lines.begin(), lines.end(), [](const LineRecord &a, const LineRecord &b) {
        const bool adjustable_a = a.adjustable();
        const bool adjustable_b = b.adjustable();
        if (adjustable_a != adjustable_b)
            return adjustable_a;
        return a.feedrate > b.feedrate;
    });
    adjustable_count = 0;
    while (adjustable_count < lines.size() && lines[adjustable_count].adjustable())
        ++adjustable_count;
    non_adjustable_time = 0.f;
    for (size_t i = adjustable_count; i < lines.size(); ++i)
        non_adjustable_time += lines[i].time;
}

void CoolingBuffer::ExtruderLines::slow_down_to_limits()
{
    for (LineRecord &line : lines)
        if (line.adjustable()) {
            line.slowed   = true;
            line.time     = line.time_max;
            line.feedrate = line.length / line.time_max;
        }
}

float CoolingBuffer::calculate_layer_slowdown(std::vector<ExtruderLines> &tables)
{
    std::vector<ExtruderLines *> candidates;
    float                        fixed_time = 0.f;
    for (ExtruderLines &table : tables) {
        table.total_time = 0.f;
        table.max_time   = 0.f;
        for (const LineRecord &line : table.lines) {
            table.total_time += line.time;
            if (!line.adjustable())
                table.max_time += line.time;
            else if (line.time_max == no_time_limit || table.max_time == no_time_limit)
                table.max_time = no_time_limit;
            else
                table.max_time += line.time_max;
        }
        if (table.slow_down_enabled && !table.lines.empty()) {
            table.sort_for_slow_down();
            candidates.push_back(&table);
        } else {
            fixed_time += table.total_time;
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const ExtruderLines *a, const ExtruderLines *b) { return a->min_layer_time < b->min_layer_time; });

    for (size_t i = 0; i < candidates.size(); ++i) {
        float expected = fixed_time;
        float longest  = fixed_time;
        for (size_t j = i; j < candidates.size(); ++j) {
            // Their present time: an earlier round may have stretched them already.
            expected += candidates[j]->summed_time();
            if (longest != no_time_limit)
                longest = candidates[j]->max_time == no_time_limit ? no_time_limit : longest + candidates[j]->max_time;
        }
        const float threshold = candidates[i]->min_layer_time * 1.001f;
        if (!(expected > threshold)) {
            if (longest > threshold)
                slow_down_extruder_range(Tables(candidates.begin() + long(i), candidates.end()), threshold - expected);
            else
                for (size_t j = i; j < candidates.size(); ++j)
                    candidates[j]->slow_down_to_limits();
        }
        fixed_time += candidates[i]->summed_time();
    }
    return fixed_time;
}

} // namespace Zintra
