// The usage text of the command line.
#pragma once

namespace Zintra {

// Title, usage line, the help of the miscellaneous, transform and action
// options, and the order in which settings sources take precedence; to
// standard output.
void print_usage();

} // namespace Zintra
