// Reading PNG pictures into plain byte buffers and writing byte buffers as
// PNG files, on libpng. Every failure is reported as false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Zintra::png {

class IStream
{
public:
    virtual ~IStream() = default;
    // Bytes copied to dst: amount, or 0 when the stream cannot supply that many.
    virtual std::size_t read(std::uint8_t *dst, std::size_t amount) = 0;
    virtual bool is_ok() = 0;
};

// A view of bytes in memory; the bytes are not owned.
struct ReadBuf
{
    const void *buf = nullptr;
    std::size_t sz  = 0;
};

class ReadBufStream : public IStream
{
public:
    explicit ReadBufStream(const ReadBuf &buf) : m_buf(static_cast<const std::uint8_t *>(buf.buf)), m_size(buf.sz) {}

    std::size_t read(std::uint8_t *dst, std::size_t amount) override;
    bool is_ok() override { return m_pos < m_size; }

private:
    const std::uint8_t *m_buf;
    std::size_t         m_size;
    std::size_t         m_pos = 0;
};

// RGB (3 bytes per pixel) or RGBA (4) with 8-bit samples, bottom row first.
struct ColorImage
{
    std::vector<std::uint8_t> buf;
    std::size_t rows = 0;
    std::size_t cols = 0;
    std::size_t bytes_per_pixel = 0;
};

// One byte per pixel, top row first.
struct GreyImage
{
    std::vector<std::uint8_t> buf;
    std::size_t rows = 0;
    std::size_t cols = 0;
};

bool has_png_signature(const ReadBuf &buf);

bool decode_colored_png(IStream &stream, ColorImage &out_img);
bool decode_colored_png(const ReadBuf &buf, ColorImage &out_img);
// Accepts only 8-bit greyscale pictures.
bool decode_grey_png(IStream &stream, GreyImage &out_img);

// Writes rows top to bottom without padding; color_type is 0 (greyscale,
// 1 byte per pixel) or 2 (RGB, 3 bytes per pixel).
bool write_png_file(const std::string &path_utf8, std::size_t width, std::size_t height, int color_type, const std::uint8_t *data);

// Encodes 8-bit pixels of 1 (grey), 3 (RGB) or 4 (RGBA) channels as a PNG in
// memory; level 0 to 10 (10 and 9 both compress hardest). With bottom_row_first
// the last row of the data becomes the top of the picture.
bool encode_png(const std::uint8_t *data, std::size_t width, std::size_t height, int channels, int level,
                bool bottom_row_first, std::vector<std::uint8_t> &out);

bool write_grey_png(const std::string &path_utf8, std::size_t width, std::size_t height, const std::vector<std::uint8_t> &data);
bool write_grey_png(const std::string &path_utf8, std::size_t width, std::size_t height, const std::uint8_t *data);
bool write_grey_png(const char *path_utf8, std::size_t width, std::size_t height, const std::uint8_t *data);

bool write_rgb_png(const std::string &path_utf8, std::size_t width, std::size_t height, const std::vector<std::uint8_t> &data);
bool write_rgb_png(const std::string &path_utf8, std::size_t width, std::size_t height, const std::uint8_t *data);
bool write_rgb_png(const char *path_utf8, std::size_t width, std::size_t height, const std::uint8_t *data);

// Enlarged by an integer factor, every pixel repeated scale times across
// and down; a scale below 2 writes the data unchanged.
bool write_grey_png_scaled(const std::string &path_utf8, std::size_t width, std::size_t height, const std::vector<std::uint8_t> &data, std::size_t scale);
bool write_grey_png_scaled(const std::string &path_utf8, std::size_t width, std::size_t height, const std::uint8_t *data, std::size_t scale);
bool write_grey_png_scaled(const char *path_utf8, std::size_t width, std::size_t height, const std::uint8_t *data, std::size_t scale);

bool write_rgb_png_scaled(const std::string &path_utf8, std::size_t width, std::size_t height, const std::vector<std::uint8_t> &data, std::size_t scale);
bool write_rgb_png_scaled(const std::string &path_utf8, std::size_t width, std::size_t height, const std::uint8_t *data, std::size_t scale);
bool write_rgb_png_scaled(const char *path_utf8, std::size_t width, std::size_t height, const std::uint8_t *data, std::size_t scale);

} // namespace Zintra::png
