#include "print/G92E0Pattern.hpp"

namespace Zintra {

const boost::regex g92_e0_pattern(R"(^[ \t]*[gG]92[ \t]*[eE](0(\.0*)?|\.0+)[ \t]*(;.*)?$)", boost::regex::perl);

} // namespace Zintra
