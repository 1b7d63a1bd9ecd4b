// Builds one G-code move line in a fixed buffer: the command word, axis words
// in integer-formatted decimals, an optional comment and the line end.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Zintra {

class GCodeLineFormatter
{
public:
    static constexpr size_t buffer_size = 256;
    static constexpr int    xyz_decimals = 3;
    static constexpr int    e_decimals   = 5;

    // command is a two-character word such as "G1".
    explicit GCodeLineFormatter(std::string_view command) { append(command); }

    // " <letter><value>"; throws InvalidArgument for values that cannot be written.
    void add_axis(char letter, double value, int decimals);
    void add_xyz(double x, double y, double z)
    {
        add_axis('X', x, xyz_decimals);
        add_axis('Y', y, xyz_decimals);
        add_axis('Z', z, xyz_decimals);
    }
    // Appended verbatim; text that does not fit is cut.
    void append(std::string_view text);
    // " ; " and the text when enabled and not empty.
    void add_comment(bool enabled, std::string_view text);
    // The line with "\n".
    std::string finish();

private:
    // Room kept for the line end.
    size_t room() const { return buffer_size - 1 - m_length; }

    std::array<char, buffer_size> m_buffer;
    size_t                        m_length = 0;
};

} // namespace Zintra
