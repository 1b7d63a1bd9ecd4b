// Comment fragments by which the G-code processor recognises G-code that a
// program of this family produced.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zintra {

// The producer code of G-code from this program's family.
inline constexpr int own_family_producer = 1;

struct GCodeProducerTag
{
    int         producer;
    std::string fragment;
};

// Searched in this order; the first fragment found names the producer.
extern const std::vector<GCodeProducerTag> producer_tags;

// The producer named by a comment line: after leading blanks and tabs the
// line must start with ";", and a fragment of producer_tags must occur
// anywhere in the rest. Empty for other lines.
std::optional<int> detect_producer(std::string_view line);

// Whether a comment line names any producer of producer_tags.
bool is_producer_comment(std::string_view line);

} // namespace Zintra
