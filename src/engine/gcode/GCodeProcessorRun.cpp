// Driving an analysis from start to end: the run over a finished file, the
// start of an export run, the finalisation into statistics and the checks
// that write warnings.
#include "gcode/GCodeProcessor.hpp"

#include "config/DynamicPrintConfig.hpp"
#include "config/NumericLocaleGuard.hpp"
#include "gcode/GCodeProducerTags.hpp"
#include "platform/Exception.hpp"
#include "print/Print.hpp"

#include <cmath>
#include <filesystem>

namespace Zintra {

namespace {

constexpr int lines_between_cancel_checks = 10000;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The comment of a raw line, ";" included and surrounding blanks and line
// ends dropped; empty for lines that are no comment or hold nothing more.
std::string_view comment_of(const char *begin, const char *end)
{
    while (begin < end && is_blank(*begin))
        ++begin;
    if (begin == end || *begin != ';')
        return {};
    const char *text = begin + 1;
    while (text < end && is_blank(*text))
        ++text;
    while (end > text && (end[-1] == '\r' || end[-1] == '\n'))
        --end;
    if (text == end)
        return {};
    return std::string_view(begin, size_t(end - begin));
}

void fill_mode_statistics(const MotionTimer &timer, ModeStatistics &statistics)
{
    statistics.reset();
    statistics.time         = timer.time;
    statistics.prepare_time = timer.prepare_time;
    float elapsed           = 0.f;
    for (const auto &[type, duration] : timer.custom_gcode_timer.times) {
        statistics.custom_gcode_times.push_back({int(type), duration, timer.time - elapsed});
        elapsed += duration;
    }
    for (size_t type = 0; type < move_type_count; ++type)
        if (timer.move_times[type] > 0.f)
            statistics.move_times.emplace_back(MoveType(type), timer.move_times[type]);
    for (size_t role = 0; role < timer.role_times.size(); ++role)
        if (timer.role_times[role] > 0.f)
            statistics.role_times.emplace_back(ExtrusionRole(role), timer.role_times[role]);
    statistics.layer_times = timer.layer_times;
}

// Used filaments whose per-filament value fails the test, as decimal texts.
template<class Value, class Test>
std::vector<std::string> failing_filaments(const PrintStatistics::VolumesPerFilament &used,
                                           const std::vector<Value> &values, Test &&fails)
{
    std::vector<std::string> indices;
    for (const auto &entry : used)
        if (entry.first < values.size() && values[entry.first] != 0 && fails(values[entry.first]))
            indices.push_back(std::to_string(entry.first));
    return indices;
}

} // namespace

void GCodeProcessor::initialize(const std::string &path)
{
    m_result.filename = path;
    m_result.id       = ++gcode_analysis_counter;
    m_result.moves.emplace_back();
}

void GCodeProcessor::process_file(const std::string &filename, const std::function<void()> &cancel_callback)
{
    NumericLocaleGuard c_locale;

    const bool readable = m_parser.parse_file_raw(filename, [this](GCodeReader &reader, const char *begin, const char *end) {
        const std::string_view comment = comment_of(begin, end);
        if (comment.empty())
            return;
        if (m_producer == 0) {
            if (detect_producer(comment))
                reader.quit_parsing();
        } else if (comment.find("CONFIG_BLOCK_END") != std::string_view::npos)
            reader.quit_parsing();
    });
    if (!readable)
        throw RuntimeError("Cannot read the G-code file " + filename);
    m_parser = GCodeReader();

    if (m_producer == own_family_producer) {
        DynamicPrintConfig config;
        config.copy_all_options(FullPrintConfig::defaults());
        config.load_from_gcode_file(filename, SubstitutionRule::Silent);
        apply_embedded_config(config);
    }

    m_result.filename = filename;
    m_result.id       = ++gcode_analysis_counter;
    reserve_for_file(filename);
    m_result.moves.emplace_back();

    int countdown = lines_between_cancel_checks;
    const bool read = m_parser.parse_file(
        filename,
        [&](GCodeReader &, const GCodeReader::GCodeLine &line) {
            if (--countdown == 0) {
                countdown = lines_between_cancel_checks;
                if (cancel_callback)
                    cancel_callback();
            }
            handle_line(line, true);
        },
        m_result.line_end_offsets);
    if (!read)
        throw RuntimeError("Cannot read the G-code file " + filename);

    finalize(false);
}

void GCodeProcessor::reserve_for_file(const std::string &filename)
{
    // Sliced G-code holds about one move per 30 bytes. Reserving for that
    // spares the copies of growing lists of millions of records; pages of the
    // reserve that stay unused are never touched.
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(filename, error);
    if (error)
        return;
    const size_t lines = size_t(std::min<uintmax_t>(size / 24, uintmax_t(1) << 28));
    m_result.moves.reserve(lines);
    m_result.line_end_offsets.reserve(lines);
    for (MotionTimer &timer : m_time_processor.machines)
        if (timer.enabled)
            timer.g1_times.reserve(lines);
}

void GCodeProcessor::finalize(bool post_process)
{
    for (MotionTimer &timer : m_time_processor.machines) {
        timer.plan_and_accumulate(0, 0.f);
        if (timer.custom_gcode_timer.needed && timer.custom_gcode_timer.cache != 0.f)
            timer.custom_gcode_timer.times.emplace_back(0, timer.custom_gcode_timer.cache);
    }

    m_filament_usage.settle_all(m_extrusion_role, m_extruder_id, m_result.filament_diameters, m_result.filament_densities);

    std::array<ModeStatistics, time_mode_count> &modes = m_result.print_statistics.modes;
    fill_mode_statistics(m_time_processor.machines[0], modes[0]);
    if (m_time_processor.machines[1].enabled)
        fill_mode_statistics(m_time_processor.machines[1], modes[1]);
    else
        modes[1].reset();

    m_filament_usage.copy_to_statistics(m_result.print_statistics);

    float custom_time = 0.f;
    for (const auto &[role, time] : modes[0].role_times)
        if (role == ExtrusionRole::Custom) {
            custom_time = time;
            break;
        }
    const std::vector<float> &layer_times = modes[0].layer_times;
    for (MoveRecord &move : m_result.moves) {
        if (move.type == MoveType::Wipe) {
            move.width  = 0.05f;
            move.height = 0.05f;
        }
        const float layer = move.layer_duration;
        // Only layer numbers the list knows; anything else has no duration.
        if (layer >= 1.f && layer <= float(layer_times.size())) {
            const size_t k      = size_t(layer);
            move.layer_duration = k == 1 ? std::max(0.f, layer_times[0] - custom_time) : layer_times[k - 1];
        } else
            move.layer_duration = 0.f;
    }

    // The rewrites of an exported file with times, progress lines and usage
    // are not built, so the export road keeps its text as written; the checks
    // run on both roads.
    (void)post_process;
    update_warnings();
}

void GCodeProcessor::update_warnings()
{
    std::vector<ResultWarning> &warnings = m_result.warnings;
    warnings.clear();
    const PrintStatistics::VolumesPerFilament &used = m_filament_usage.total_volumes_per_filament;

    if (m_highest_bed_temp != 0) {
        const int bed = m_highest_bed_temp;
        auto indices  = failing_filaments(used, m_result.filament_vitrification_temperatures, [bed](int t) { return bed >= t; });
        if (!indices.empty())
            warnings.push_back({1, "bed_temperature_too_high_than_filament", "1000C001", std::move(indices)});
    }

    int hardness = m_result.nozzle_hrc;
    if (hardness <= 0)
        hardness = Print::get_hrc_by_nozzle_type(NozzleType(m_result.nozzle_type));
    if (hardness != 0) {
        auto indices = failing_filaments(used, m_result.required_nozzle_hrc, [hardness](int r) { return hardness < r; });
        if (!indices.empty())
            warnings.push_back({1, "the_actual_nozzle_hrc_smaller_than_the_required_nozzle_hrc", "1000C002", std::move(indices)});
    }

    if (!m_result.supports_traditional_timelapse)
        warnings.push_back({1, "not_support_traditional_timelapse", "1000C003", {}});
    if (m_result.timelapse_warning_code & 1)
        warnings.push_back({1, "not_generate_timelapse", "1001C001", {}});
    if (m_result.timelapse_warning_code & 2)
        warnings.push_back({1, "not_generate_timelapse", "1001C002", {}});
    warnings.shrink_to_fit();
}

} // namespace Zintra
