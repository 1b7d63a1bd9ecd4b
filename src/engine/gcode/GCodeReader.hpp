// Reads G-code text or files line by line: splits each line into its command
// and axis words, keeps the position the moves have reached and hands every
// line to the caller. It interprets nothing but positions.
#pragma once

#include "config/PrintConfig.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Zintra {

class GCodeReader
{
public:
    // Axis numbers; Unknown stands for any other upper-case letter.
    enum Axis { X = 0, Y, Z, E, F, I, J, P, Unknown, NumAxes = Unknown };

    class GCodeLine
    {
    public:
        void reset()
        {
            m_raw.clear();
            m_axis.fill(0.f);
            m_mask = 0;
        }

        const std::string &raw() const { return m_raw; }
        // From the first non-blank character to the end of the word.
        std::string_view cmd() const;
        // The command begins with `command` and the word ends right after it.
        bool cmd_is(std::string_view command) const;

        bool  has(Axis axis) const { return (m_mask >> axis) & 1u; }
        float value(Axis axis) const { return m_axis[axis]; }
        bool  has_unknown_axis() const { return has(Unknown); }

        float x() const { return m_axis[X]; }
        float y() const { return m_axis[Y]; }
        float z() const { return m_axis[Z]; }
        float e() const { return m_axis[E]; }
        float f() const { return m_axis[F]; }

        float dist_X(const GCodeReader &reader) const { return has(X) ? m_axis[X] - reader.x() : 0.f; }
        float dist_Y(const GCodeReader &reader) const { return has(Y) ? m_axis[Y] - reader.y() : 0.f; }
        float dist_Z(const GCodeReader &reader) const { return has(Z) ? m_axis[Z] - reader.z() : 0.f; }
        float dist_E(const GCodeReader &reader) const { return has(E) ? m_axis[E] - reader.e() : 0.f; }
        float dist_XY(const GCodeReader &reader) const;
        float new_Z(const GCodeReader &reader) const { return has(Z) ? m_axis[Z] : reader.z(); }
        bool  extruding(const GCodeReader &reader) const;
        bool  retracting(const GCodeReader &reader) const;

        // A word after the command begins with the letter.
        bool has_letter(char letter) const;
        // The number of such a word, when it is one that ends at the word's end.
        bool letter_value(char letter, float &value) const;

        // Writes the axis word with `decimals` fixed decimals into raw, replacing
        // the present number or inserting the word after the command.
        void set(Axis axis, float value, int decimals = 3);

    private:
        friend class GCodeReader;
        std::string                m_raw;
        std::array<float, NumAxes> m_axis{};
        uint32_t                   m_mask = 0;
    };

    using callback_t          = std::function<void(GCodeReader &, const GCodeLine &)>;
    using raw_line_callback_t = std::function<void(GCodeReader &, const char *begin, const char *end)>;

    void apply_config(const GCodeConfig &config) { m_config = config; }
    void apply_config(const DynamicPrintConfig &config);

    // A zero byte ends the text of its line; reading goes on with the next.
    void parse_buffer(std::string_view buffer, const callback_t &callback);
    // One line of text into `line`.
    void parse_line(std::string_view text, GCodeLine &line);
    // False when the file cannot be opened or read.
    bool parse_file(const std::string &path, const callback_t &callback);
    // Also lists the offset just past every "\n" of the file.
    bool parse_file(const std::string &path, const callback_t &callback, std::vector<size_t> &line_end_offsets);
    // Lines longer than 16 MiB are cut there.
    bool parse_file_raw(const std::string &path, const raw_line_callback_t &callback);
    void quit_parsing() { m_parsing = false; }

    float x() const { return m_position[X]; }
    float y() const { return m_position[Y]; }
    float z() const { return m_position[Z]; }
    float e() const { return m_position[E]; }
    float f() const { return m_position[F]; }
    void  set_z(float z) { m_position[Z] = z; }
    void  set_verbose(bool verbose) { m_verbose = verbose; }

private:
    const char *parse_line_internal(const char *ptr, const char *end, GCodeLine &line);
    void        update_coordinates(const GCodeLine &line);
    // Parses one line of a file: a line-number word is skipped first.
    void parse_file_line(const char *begin, const char *end, GCodeLine &line, const callback_t &callback);
    bool parse_file_listing(const std::string &path, const callback_t &callback, std::vector<size_t> *line_end_offsets);
    template<class LineHandler>
    bool read_file_lines(const std::string &path, std::vector<size_t> *line_end_offsets, LineHandler &&handle_line);

    GCodeConfig                m_config;
    std::array<float, NumAxes> m_position{};
    bool                       m_verbose = false;
    bool                       m_parsing = false;
};

} // namespace Zintra
