// The process-wide severity-levelled log: the verbosity numbers the rest of
// the program uses (0 fatal, 1 error, 2 warning, 3 info, 4 debug, 5 and any
// other value trace), the filter of the logging core, the rotating log file
// in the data folder's "log" folder, and helpers that report beside the log.
#pragma once

#include <cstdint>
#include <string>

namespace Zintra {

// Creates the "log" folder of the data folder when missing (the file system's
// exception propagates), then writes records to that folder's file_name with
// ".0", ".1", ... appended, the next file begun at 100 MiB. Each record reads
// "[severity]\t<local time>[Thread <id>]:message". Applies the verbosity.
void setup_file_logging(const std::string &file_name, int verbosity);

// Removes the file log from the logging core and releases it after flushing.
void stop_file_logging();

// Records below the verbosity's severity are dropped from now on.
void set_log_verbosity(int verbosity);
// 2 (warning) from load until set_log_verbosity runs again.
int get_log_verbosity();

// "fatal" .. "trace" to 0 .. 5, case-sensitive; any other text gives 0.
int log_level_from_name(std::string name);
// 0 .. 5 to "fatal" .. "trace"; any other number gives "error".
std::string log_level_name(int verbosity);

void log_text_at_level(int verbosity, const char *text);

void flush_log_file();

// " WorkingSet: ...MB; PrivateBytes: ...MB; Pagefile(peak): ...MB(...MB)",
// only when the log keeps info records or force is set, else empty;
// " Used memory: N/A" when the counters cannot be read.
std::string process_memory_info_string(bool force = false);

// Whole megabytes of 10^6 bytes, rounded half up, with "," between groups of
// three digits and "MB" after them.
std::string format_megabytes(std::uint64_t bytes);

// "out/" followed by the expanded format (at most 2047 characters). The first
// call creates the "out" folder in the working folder and prints where it is.
std::string debug_output_path(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Zintra
