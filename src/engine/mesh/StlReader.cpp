#include "mesh/StlReader.hpp"

#include <boost/log/trivial.hpp>
#include <boost/nowide/fstream.hpp>

#include <fast_float/fast_float.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

namespace {

// Exporters in the field write keywords in either case.
bool starts_with_keyword(const char *text, size_t length, std::string_view word)
{
    if (length < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower((unsigned char)text[i]) != word[i])
            return false;
    return true;
}

// Buffered character reader over a text STL. CR LF reads as LF whatever the
// platform's text mode does, and a few characters of look-ahead are available
// for keyword matching.
class TextCursor
{
public:
    explicit TextCursor(std::istream &in) : m_in(in), m_raw(1 << 16), m_buf((1 << 16) + 256) {}

    // Characters available without reading further, after trying to make n available.
    size_t ensure(size_t n)
    {
        while (m_end - m_pos < n && !m_eof)
            fill();
        return m_end - m_pos;
    }
    int peek() { return ensure(1) ? (unsigned char)m_buf[m_pos] : EOF; }
    int get()
    {
        const int c = peek();
        if (c != EOF)
            ++m_pos;
        return c;
    }
    const char *data() const { return m_buf.data() + m_pos; }
    void advance(size_t n) { m_pos += n; }

    bool at(std::string_view word) { return starts_with_keyword(data(), ensure(word.size()), word); }
    bool accept(std::string_view word)
    {
        if (!at(word))
            return false;
        m_pos += word.size();
        return true;
    }
    void skip_space()
    {
        for (int c = peek(); c != EOF && std::isspace(c); c = peek())
            ++m_pos;
    }
    void skip_blanks()
    {
        for (int c = peek(); c == ' ' || c == '\t'; c = peek())
            ++m_pos;
    }
    void skip_line()
    {
        for (int c = get(); c != EOF && c != '\n'; c = get())
            ;
    }
    // Up to max_length characters that are not white space.
    std::string token(size_t max_length)
    {
        std::string out;
        for (int c = peek(); c != EOF && !std::isspace(c) && out.size() < max_length; c = peek()) {
            out.push_back(char(c));
            ++m_pos;
        }
        return out;
    }

private:
    void fill()
    {
        if (m_pos > 0) {
            std::memmove(m_buf.data(), m_buf.data() + m_pos, m_end - m_pos);
            m_end -= m_pos;
            m_pos = 0;
        }
        m_in.read(m_raw.data(), std::streamsize(m_raw.size()));
        const size_t got = size_t(m_in.gcount());
        if (got == 0) {
            m_eof = true;
            if (m_pending_cr)
                m_buf[m_end++] = '\r';
            m_pending_cr = false;
            return;
        }
        for (size_t r = 0; r < got; ++r) {
            const char c = m_raw[r];
            if (m_pending_cr && c != '\n')
                m_buf[m_end++] = '\r';
            m_pending_cr = c == '\r';
            if (!m_pending_cr)
                m_buf[m_end++] = c;
        }
    }

    std::istream     &m_in;
    std::vector<char> m_raw;
    std::vector<char> m_buf;
    size_t            m_pos = 0, m_end = 0;
    bool              m_eof = false, m_pending_cr = false;
};

// Decimal float at the start of text (an optional sign, digits, "nan", "inf");
// the count of characters used, 0 when the text does not begin with a number.
size_t parse_float(const char *first, const char *last, float &value)
{
    const char *start = first;
    if (first != last && *first == '+' && first + 1 != last && *(first + 1) != '-')
        ++first;
    const auto result = fast_float::from_chars(first, last, value);
    return result.ec == std::errc() ? size_t(result.ptr - start) : 0;
}

bool read_float(TextCursor &cursor, float &value)
{
    cursor.skip_space();
    const size_t available = cursor.ensure(64);
    const char *text = cursor.data();
    size_t length = 0;
    while (length < std::min<size_t>(available, 63) && !std::isspace((unsigned char)text[length]))
        ++length;
    const size_t used = parse_float(text, text + length, value);
    cursor.advance(used);
    return used > 0;
}

// A keyword that must be followed by white space or the end of the file; the
// rest of its line is ignored.
bool accept_line_keyword(TextCursor &cursor, std::string_view word)
{
    if (!cursor.accept(word))
        return false;
    const int c = cursor.peek();
    if (c != EOF && c != ' ' && c != '\t' && c != '\r' && c != '\n')
        return false;
    cursor.skip_line();
    return true;
}

bool all_finite(const stl_triangle &facet)
{
    for (const stl_vertex &corner : facet.corners)
        if (!std::isfinite(corner.x()) || !std::isfinite(corner.y()) || !std::isfinite(corner.z()))
            return false;
    return true;
}

// Facet counts are stored in signed 32-bit indices by the repair passes.
constexpr uint64_t max_facet_count = uint64_t(std::numeric_limits<int32_t>::max());

bool set_facet_count(stl_mesh &mesh, uint64_t count, const std::string &path)
{
    if (count + mesh.stats.number_of_facets > max_facet_count) {
        BOOST_LOG_TRIVIAL(error) << "stl_open_count_facets: The file " << path << " holds too many facets.";
        return false;
    }
    mesh.stats.number_of_facets += uint32_t(count);
    mesh.stats.loaded_facets = int32_t(mesh.stats.number_of_facets);
    return true;
}

uint64_t count_ascii_facets(std::istream &in)
{
    TextCursor cursor(in);
    uint64_t lines = 1;
    while (cursor.peek() != EOF) {
        char head[8];
        size_t length = 0;
        for (int c = cursor.get(); c != EOF; c = cursor.get()) {
            if (length < sizeof(head))
                head[length] = char(c);
            ++length;
            if (c == '\n' || length == 99)
                break;
        }
        const size_t head_length = std::min(length, sizeof(head));
        if (length > 4 && !starts_with_keyword(head, head_length, "solid") && !starts_with_keyword(head, head_length, "endsolid"))
            ++lines;
    }
    return lines / 7;
}

void rewind(std::istream &in)
{
    in.clear();
    in.seekg(0, std::ios::beg);
}

// Model id and country code of the sharing service, from a marker in the solid name.
void read_model_marker(std::istream &in, std::string &model_id, std::string &country_code)
{
    model_id.clear();
    country_code.clear();
    TextCursor cursor(in);
    cursor.skip_space();
    if (!cursor.accept("solid"))
        return;
    cursor.skip_blanks();
    std::string name;
    for (int c = cursor.peek(); c != EOF && c != '\n' && name.size() < 2047; c = cursor.peek()) {
        name.push_back(char(c));
        cursor.advance(1);
    }
    const size_t marker = name.find("KL");
    if (marker == std::string::npos || marker + 3 > name.size())
        return;
    size_t pos = marker + 3;
    auto word = [&name, &pos](size_t max_length) {
        while (pos < name.size() && std::isspace((unsigned char)name[pos]))
            ++pos;
        const size_t start = pos;
        while (pos < name.size() && !std::isspace((unsigned char)name[pos]) && pos - start < max_length)
            ++pos;
        return name.substr(start, pos - start);
    };
    const std::string version = word(15), id = word(127), country = word(15);
    if (!country.empty() && version == "1.0") {
        model_id     = id;
        country_code = country;
    }
}

bool read_ascii_facet(TextCursor &cursor, stl_triangle &facet)
{
    cursor.skip_space();
    if (cursor.at("endsolid"))
        cursor.skip_line();
    cursor.skip_space();
    if (cursor.at("solid"))
        cursor.skip_line();

    cursor.skip_space();
    if (!cursor.accept("facet"))
        return false;
    cursor.skip_space();
    if (!cursor.accept("normal"))
        return false;
    bool normal_is_number = true;
    for (int i = 0; i < 3; ++i) {
        cursor.skip_space();
        const std::string token = cursor.token(31);
        if (token.empty())
            return false;
        if (parse_float(token.data(), token.data() + token.size(), facet.normal[i]) == 0)
            normal_is_number = false;
    }
    if (!normal_is_number)
        facet.normal = stl_vertex::Zero();
    cursor.skip_space();
    if (!cursor.accept("outer"))
        return false;
    cursor.skip_space();
    if (!cursor.accept("loop"))
        return false;
    for (stl_vertex &corner : facet.corners) {
        cursor.skip_space();
        if (!cursor.accept("vertex"))
            return false;
        for (int i = 0; i < 3; ++i)
            if (!read_float(cursor, corner[i]))
                return false;
    }
    cursor.skip_space();
    if (!accept_line_keyword(cursor, "endloop"))
        return false;
    cursor.skip_space();
    return accept_line_keyword(cursor, "endfacet");
}

// Binary facet records, read in blocks.
class BinaryRecords
{
public:
    explicit BinaryRecords(std::istream &in) : m_in(in), m_buf(stl_facet_record_size * 4096) {}
    // The next 50-byte record, or none when the file ends first.
    const unsigned char *next()
    {
        if (m_end - m_pos < stl_facet_record_size) {
            std::memmove(m_buf.data(), m_buf.data() + m_pos, m_end - m_pos);
            m_end -= m_pos;
            m_pos = 0;
            m_in.read(reinterpret_cast<char *>(m_buf.data() + m_end), std::streamsize(m_buf.size() - m_end));
            m_end += size_t(m_in.gcount());
            if (m_end < stl_facet_record_size)
                return nullptr;
        }
        const unsigned char *record = m_buf.data() + m_pos;
        m_pos += stl_facet_record_size;
        return record;
    }

private:
    std::istream              &m_in;
    std::vector<unsigned char> m_buf;
    size_t                     m_pos = 0, m_end = 0;
};

float little_endian_float(const unsigned char *p)
{
    const uint32_t bits = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void decode_facet(const unsigned char *record, stl_triangle &facet)
{
    for (int i = 0; i < 3; ++i)
        facet.normal[i] = little_endian_float(record + 4 * i);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 3; ++i)
            facet.corners[size_t(c)][i] = little_endian_float(record + 12 + 12 * c + 4 * i);
    facet.attribute_bytes = {char(record[48]), char(record[49])};
}

} // namespace

std::unique_ptr<std::istream> stl_open_count_facets(stl_mesh &mesh, const std::string &path, int header_length)
{
    auto file = std::make_unique<boost::nowide::ifstream>(path.c_str(), std::ios::in | std::ios::binary);
    if (!file->is_open()) {
        BOOST_LOG_TRIVIAL(error) << "stl_open_count_facets: Couldn't open " << path << " for reading";
        return nullptr;
    }
    file->seekg(0, std::ios::end);
    const int64_t file_size = int64_t(file->tellg());

    unsigned char probe[128];
    file->seekg(header_length + 4, std::ios::beg);
    file->read(reinterpret_cast<char *>(probe), sizeof(probe));
    // The size is checked too: a device or pipe reports none and would read forever.
    if (file_size < int64_t(header_length) + 4 + int64_t(sizeof(probe)) || file->gcount() < std::streamsize(sizeof(probe))) {
        BOOST_LOG_TRIVIAL(error) << "stl_open_count_facets: The input is an empty file: " << path;
        return nullptr;
    }
    mesh.stats.source_kind = std::any_of(std::begin(probe), std::end(probe), [](unsigned char c) { return c > 127; }) ? binary_file : ascii_file;
    rewind(*file);

    uint64_t count = 0;
    if (mesh.stats.source_kind == binary_file) {
        const int64_t data_size = file_size - header_length - 4;
        count = uint64_t(data_size) / stl_facet_record_size;
        const int64_t surplus = data_size % int64_t(stl_facet_record_size);
        mesh.stats.header_text.assign(size_t(header_length) + 1, 0);
        file->read(mesh.stats.header_text.data(), header_length);
        unsigned char count_bytes[4];
        file->read(reinterpret_cast<char *>(count_bytes), sizeof(count_bytes));
        const uint32_t header_count = uint32_t(count_bytes[0]) | uint32_t(count_bytes[1]) << 8 | uint32_t(count_bytes[2]) << 16 |
                                      uint32_t(count_bytes[3]) << 24;
        // Exporters pad binary files: bytes after the last record are ignored,
        // but only when the stored count confirms where the records end.
        const bool padded = surplus != 0 && *file && header_count == count;
        if ((surplus != 0 && !padded) || file_size < 284) {
            BOOST_LOG_TRIVIAL(error) << "stl_open_count_facets: The file " << path << " has the wrong size.";
            return nullptr;
        }
        if (padded)
            BOOST_LOG_TRIVIAL(info) << "stl_open_count_facets: Ignoring " << surplus << " bytes after the last facet of " << path;
        else if (!*file || header_count != count)
            BOOST_LOG_TRIVIAL(info) << "stl_open_count_facets: Warning: File size doesn't match number of facets in the header: " << path;
    } else {
        count = count_ascii_facets(*file);
        rewind(*file);
        mesh.stats.header_text.assign(size_t(header_length) + 1, 0);
        TextCursor cursor(*file);
        for (int i = 0, c = cursor.get(); i < header_length && c != EOF && c != '\n'; ++i, c = cursor.get())
            mesh.stats.header_text[size_t(i)] = char(c);
    }
    if (!set_facet_count(mesh, count, path))
        return nullptr;
    rewind(*file);
    return file;
}

void stl_update_extent(stl_mesh &mesh, const stl_triangle &facet, bool &first)
{
    stl_mesh_stats &stats = mesh.stats;
    if (first) {
        stats.min = stats.max = facet.corners[0];
        stats.min_edge_extent = (facet.corners[1] - facet.corners[0]).cwiseAbs().maxCoeff();
        first = false;
    }
    for (const stl_vertex &corner : facet.corners) {
        stats.min = stats.min.cwiseMin(corner);
        stats.max = stats.max.cwiseMax(corner);
    }
}

bool stl_read_facets(stl_mesh &mesh, std::istream &in, uint32_t first_facet, bool first, const stl_progress_callback &progress,
                     int header_length)
{
    const bool binary = mesh.stats.source_kind == binary_file;
    std::string model_id, country_code;
    in.clear();
    if (binary)
        in.seekg(header_length + 4, std::ios::beg);
    else {
        rewind(in);
        read_model_marker(in, model_id, country_code);
        rewind(in);
    }
    std::unique_ptr<BinaryRecords> records;
    std::unique_ptr<TextCursor> cursor;
    if (binary)
        records = std::make_unique<BinaryRecords>(in);
    else
        cursor = std::make_unique<TextCursor>(in);

    const uint32_t count = mesh.stats.number_of_facets;
    const uint32_t step = count / 5 + 1;
    for (uint32_t i = first_facet; i < count; ++i) {
        if (i % step == 0 && progress) {
            bool cancel = false;
            progress(int(i), int(count), cancel, model_id, country_code);
            if (cancel)
                return false;
        }
        stl_triangle facet;
        if (binary) {
            const unsigned char *record = records->next();
            if (!record)
                return false;
            decode_facet(record, facet);
        } else if (!read_ascii_facet(*cursor, facet)) {
            BOOST_LOG_TRIVIAL(error) << "Something is syntactically very wrong with this ASCII STL! ";
            return false;
        }
        // Non-finite corners would poison bounds, hashing and later integer
        // conversions: the facet stays a zero facet, dropped as degenerate.
        if (!all_finite(facet))
            continue;
        mesh.facets[i] = facet;
        stl_update_extent(mesh, facet, first);
    }
    mesh.stats.size = mesh.stats.max - mesh.stats.min;
    mesh.stats.diagonal_length = mesh.stats.size.norm();
    return true;
}

bool stl_load_file(stl_mesh &mesh, const std::string &path, const stl_progress_callback &progress, int header_length)
{
    header_length = std::max(header_length, 80);
    mesh.facets.clear();
    mesh.links.clear();
    mesh.stats = stl_mesh_stats();
    mesh.stats.header_text.assign(size_t(header_length) + 1, 0);
    try {
        std::unique_ptr<std::istream> in = stl_open_count_facets(mesh, path, header_length);
        if (!in)
            return false;
        stl_resize_lists(mesh);
        return stl_read_facets(mesh, *in, 0, true, progress, header_length);
    } catch (const std::bad_alloc &) {
        BOOST_LOG_TRIVIAL(error) << "stl_load_file: Not enough memory to load " << path;
        mesh.facets.clear();
        mesh.links.clear();
        return false;
    }
}
