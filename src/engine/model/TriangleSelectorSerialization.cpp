// The stored form of the selector's paint: per stored facet a depth-first bit
// stream of 4-bit codes (split sides and special side, or a leaf state with a
// 4-bit extension for states 3 .. 16), and its hexadecimal text per facet.
#include "model/TriangleSelector.hpp"

#include "platform/Logging.hpp"

#include <algorithm>
#include <optional>

namespace Zintra {

namespace {

constexpr int log_error = 1;
constexpr int log_info = 3;
// Deeper trees than this come only from damaged data; painting stops far earlier.
constexpr size_t max_tree_depth = 256;

// Reads bits in [position, end) only; reading past end fails.
class BitReader
{
public:
    BitReader(const std::vector<bool> &bits, size_t position, size_t end) : m_bits(bits), m_pos(position), m_end(end) {}

    std::optional<int> read(int count)
    {
        if (m_end - m_pos < size_t(count) || m_pos > m_end)
            return std::nullopt;
        int value = 0;
        for (int i = 0; i < count; ++i)
            value |= int(m_bits[m_pos++]) << i;
        return value;
    }

private:
    const std::vector<bool> &m_bits;
    size_t                   m_pos;
    size_t                   m_end;
};

// One decoded triangle: a split (split_sides > 0, special side) or a leaf state.
struct Code
{
    int split_sides = 0;
    int special_side = 0;
    int state = 0;
};

std::optional<Code> read_code(BitReader &reader)
{
    const std::optional<int> code = reader.read(4);
    if (!code)
        return std::nullopt;
    Code c{*code & 3, *code >> 2, 0};
    if (c.split_sides == 0) {
        c.state = c.special_side;
        c.special_side = 0;
        if (c.state == 3) {
            const std::optional<int> ext = reader.read(4);
            if (!ext)
                return std::nullopt;
            c.state = *ext + 3;
        }
    }
    return c;
}

// A split with special side 3, or with three sides and a special side other
// than 0, names vertices that do not exist.
bool is_valid_split(const Code &c) { return c.special_side < 3 && (c.split_sides < 3 || c.special_side == 0); }

// Reads one facet's tree, parent before children; visit(code, depth) answers
// whether to go on. False when the stream ends before the tree is complete.
template<class Visit> bool read_tree(BitReader &reader, Visit &&visit)
{
    std::vector<int> pending{1};
    while (!pending.empty()) {
        if (pending.back() == 0) {
            pending.pop_back();
            continue;
        }
        --pending.back();
        const std::optional<Code> code = read_code(reader);
        if (!code)
            return false;
        if (!visit(*code, pending.size()))
            return true;
        if (code->split_sides > 0)
            pending.push_back(code->split_sides + 1);
    }
    return true;
}

size_t entry_end(const TriangleSelector::SerializedData &data, size_t entry)
{
    return entry + 1 < data.facet_entries.size() ? size_t(std::max(data.facet_entries[entry + 1].second, 0))
                                                 : data.bits.size();
}

void log_malformed(int facet, const char *why)
{
    const std::string text = "Zintra::TriangleSelector::deserialize: paint data of facet " + std::to_string(facet) +
                             " rejected: " + why;
    log_text_at_level(log_error, text.c_str());
}

// Walks the trees of every entry without building anything, so that damaged
// data is rejected before any of it is applied.
bool is_well_formed(const TriangleSelector::SerializedData &data)
{
    int previous_facet = -1;
    for (size_t e = 0; e < data.facet_entries.size(); ++e) {
        const auto [facet, first_bit] = data.facet_entries[e];
        if (facet <= previous_facet) {
            log_malformed(facet, "facets are not stored in ascending order");
            return false;
        }
        previous_facet = facet;
        const size_t end = entry_end(data, e);
        if (first_bit < 0 || size_t(first_bit) > end || end > data.bits.size()) {
            log_malformed(facet, "its position lies outside the bit stream");
            return false;
        }
        BitReader   reader(data.bits, size_t(first_bit), end);
        const char *fault = nullptr;
        const bool  complete = read_tree(reader, [&fault](const Code &code, size_t depth) {
            if (code.split_sides > 0 && !is_valid_split(code))
                fault = "a split code names an invalid special side";
            else if (depth > max_tree_depth)
                fault = "its tree is too deep";
            return fault == nullptr;
        });
        if (!complete)
            fault = "its encoding is truncated";
        if (fault) {
            log_malformed(facet, fault);
            return false;
        }
    }
    return true;
}

void encode(const std::vector<TriangleSelector::Triangle> &triangles, int ti, TriangleSelector::SerializedData &out)
{
    const TriangleSelector::Triangle &t = triangles[ti];
    auto push = [&out](int value, int count) {
        for (int i = 0; i < count; ++i)
            out.bits.push_back(((value >> i) & 1) != 0);
    };
    push(t.split_sides, 2);
    if (t.is_split()) {
        push(t.special_side, 2);
        for (int c = t.split_sides; c >= 0; --c)
            encode(triangles, t.children[c], out);
        return;
    }
    const int state = int(t.state);
    if (state >= 0 && state < 16)
        out.used_states[state] = true;
    if (state >= 0 && state < 3)
        push(state, 2);
    else if (state >= 3 && state <= max_facet_state) {
        push(3, 2);
        push(state - 3, 4);
    }
}

} // namespace

TriangleSelector::SerializedData TriangleSelector::serialize() const
{
    SerializedData out;
    out.facet_entries.reserve(size_t(m_orig_size_indices));
    for (int i = 0; i < m_orig_size_indices; ++i) {
        const Triangle &t = m_triangles[i];
        if (t.is_split() || t.state != FacetState::None) {
            out.facet_entries.emplace_back(i, int(out.bits.size()));
            encode(m_triangles, i, out);
        }
    }
    out.facet_entries.shrink_to_fit();
    out.bits.shrink_to_fit();
    return out;
}

bool TriangleSelector::deserialize(const SerializedData &data, bool reset_first, FacetState highest_state)
{
    if (reset_first)
        reset();
    for (const auto &[facet, first_bit] : data.facet_entries)
        if (facet < 0 || size_t(facet) >= m_triangles.size() || facet >= m_orig_size_indices) {
            log_text_at_level(log_info, "Zintra::TriangleSelector::deserialize"
                                        "array bound:error:triangle_id >= int(m_triangles.size())");
            return false;
        }
    if (!is_well_formed(data))
        return false;

    m_triangles.reserve(std::max(size_t(m_orig_size_indices), data.bits.size() / 4));
    m_vertices.reserve(std::max(size_t(m_orig_size_vertices), m_triangles.size() / 2));
    // States beyond what the format stores read like those beyond the caller's range.
    const int highest = std::min(int(highest_state), max_facet_state);

    struct Open
    {
        int   triangle;
        Vec3i neighbours;
        int   done;
        int   total;
    };
    std::vector<Open> stack;
    for (size_t e = 0; e < data.facet_entries.size(); ++e) {
        const auto [facet, first_bit] = data.facet_entries[e];
        // An already painted facet is replaced, not split a second time.
        collapse_triangle(facet);
        BitReader reader(data.bits, size_t(first_bit), entry_end(data, e));
        stack.clear();
        do {
            const Code code = *read_code(reader);
            const FacetState state = FacetState(code.state > highest ? 0 : code.state);
            if (stack.empty()) {
                if (code.split_sides == 0) {
                    m_triangles[facet].state = state;
                    break;
                }
                m_triangles[facet].split_sides = int8_t(code.split_sides);
                m_triangles[facet].special_side = int8_t(code.special_side);
                apply_split(facet, m_neighbours[facet], FacetState::None);
                stack.push_back({facet, m_neighbours[facet], 0, code.split_sides + 1});
                continue;
            }
            Open     &top = stack.back();
            const int child = m_triangles[top.triangle].children[top.total - top.done - 1];
            if (code.split_sides > 0) {
                const Vec3i neighbours =
                    child_neighbours(m_triangles[top.triangle], top.neighbours, top.total - top.done - 1);
                m_triangles[child].split_sides = int8_t(code.split_sides);
                m_triangles[child].special_side = int8_t(code.special_side);
                apply_split(child, neighbours, FacetState::None);
                stack.push_back({child, neighbours, 0, code.split_sides + 1});
                continue;
            }
            m_triangles[child].state = state;
            ++top.done;
            while (!stack.empty() && stack.back().done == stack.back().total) {
                stack.pop_back();
                if (!stack.empty())
                    ++stack.back().done;
            }
        } while (!stack.empty());
    }
    return true;
}

bool TriangleSelector::has_state_in(const SerializedData &data, FacetState state)
{
    bool found = false;
    for (const auto &[facet, first_bit] : data.facet_entries) {
        if (first_bit < 0)
            continue;
        BitReader reader(data.bits, size_t(first_bit), data.bits.size());
        read_tree(reader, [&found, wanted = int(state)](const Code &code, size_t) {
            found = code.split_sides == 0 && code.state == wanted;
            return !found;
        });
        if (found)
            return true;
    }
    return false;
}

void TriangleSelector::SerializedData::mark_used_states(int first_bit)
{
    if (first_bit < 0)
        return;
    BitReader reader(bits, size_t(first_bit), bits.size());
    while (const std::optional<Code> code = read_code(reader))
        if (code->split_sides == 0 && code->state < 16)
            used_states[code->state] = true;
}

std::string TriangleSelector::SerializedData::triangle_as_hex_string(int facet) const
{
    const auto it = std::lower_bound(facet_entries.begin(), facet_entries.end(), facet,
                                     [](const std::pair<int, int> &entry, int f) { return entry.first < f; });
    if (it == facet_entries.end() || it->first != facet || it->second < 0)
        return {};
    const size_t begin = size_t(it->second);
    const size_t end = std::min(entry_end(*this, size_t(it - facet_entries.begin())), bits.size());
    std::string  out;
    for (size_t pos = begin; pos < end; pos += 4) {
        int digit = 0;
        for (size_t i = 0; i < 4; ++i)
            if (pos + i < bits.size() && bits[pos + i])
                digit |= 1 << i;
        out.insert(out.begin(), "0123456789ABCDEF"[digit]);
    }
    return out;
}

void TriangleSelector::SerializedData::set_triangle_from_hex_string(int facet, const std::string &hex)
{
    const int first_bit = int(bits.size());
    facet_entries.emplace_back(facet, first_bit);
    for (auto it = hex.rbegin(); it != hex.rend(); ++it) {
        const char ch = *it;
        const int  digit = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : 0;
        for (int i = 0; i < 4; ++i)
            bits.push_back(((digit >> i) & 1) != 0);
    }
    mark_used_states(first_bit);
}

} // namespace Zintra
