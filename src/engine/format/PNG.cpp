#include "format/PNG.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace Zintra::png {

namespace {

constexpr std::size_t signature_size = 8;
// Largest pixel buffer a decode allocates; the header's sizes are not trusted further.
constexpr std::size_t max_image_bytes = std::size_t(1) << 30;

// libpng reports through these; the error handler returns to the setjmp of
// the guarded call in progress.
[[noreturn]] void on_png_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_png_warning(png_structp, png_const_charp) {}

// A request the stream cannot serve in full is a libpng error.
void read_from_stream(png_structp png, png_bytep out, png_size_t length)
{
    auto *stream = static_cast<IStream *>(png_get_io_ptr(png));
    if (!stream->is_ok() || stream->read(out, length) != length)
        png_error(png, "read past the end of the stream");
}

// The guarded calls below hold only plain pointers and values, so a libpng
// error that jumps back to their setjmp skips no destructor.
bool read_header_guarded(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_sig_bytes(png, int(signature_size));
    png_read_info(png, info);
    return true;
}

// Interlaced pictures are read pass by pass into the same rows, which
// libpng merges into the full picture.
bool read_rows_guarded(png_structp png, png_infop info, png_bytep *rows, std::size_t row_count, bool read_end)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    for (int pass = 0; pass < passes; ++pass)
        for (std::size_t i = 0; i < row_count; ++i)
            png_read_row(png, rows[i], nullptr);
    if (read_end)
        png_read_end(png, nullptr);
    return true;
}

bool write_image_guarded(png_structp png, png_infop info, FILE *file, png_uint_32 width, png_uint_32 height, int color_type, png_bytep *rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, color_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

// libpng read and info structures, released when the decode ends.
struct PngReadStructs
{
    png_structp png  = nullptr;
    png_infop   info = nullptr;
    ~PngReadStructs() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

enum class DecodeLog { Errors, Silent };

// The steps both decoders share: signature, structures, header.
bool open_png(IStream &stream, PngReadStructs &structs, DecodeLog log)
{
    png_byte signature[signature_size];
    if (stream.read(signature, signature_size) != signature_size || png_sig_cmp(signature, 0, signature_size) != 0) {
        if (log == DecodeLog::Errors)
            BOOST_LOG_TRIVIAL(error) << "decode_colored_png: png_check_sig failed";
        return false;
    }
    structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    if (!structs.png) {
        if (log == DecodeLog::Errors)
            BOOST_LOG_TRIVIAL(error) << "decode_colored_png: png_create_read_struct failed";
        return false;
    }
    structs.info = png_create_info_struct(structs.png);
    if (!structs.info) {
        if (log == DecodeLog::Errors)
            BOOST_LOG_TRIVIAL(error) << "decode_colored_png: png_create_info_struct failed";
        return false;
    }
    png_set_read_fn(structs.png, &stream, read_from_stream);
    return read_header_guarded(structs.png, structs.info);
}

bool fits_cap(std::size_t row_bytes, std::size_t rows)
{
    return row_bytes > 0 && rows > 0 && rows <= max_image_bytes / row_bytes;
}

} // namespace

std::size_t ReadBufStream::read(std::uint8_t *dst, std::size_t amount)
{
    if (amount > m_size - std::min(m_pos, m_size))
        return 0;
    std::memcpy(dst, m_buf + m_pos, amount);
    m_pos += amount;
    return amount;
}

bool has_png_signature(const ReadBuf &buf)
{
    return buf.buf && buf.sz >= signature_size &&
           png_sig_cmp(static_cast<png_const_bytep>(buf.buf), 0, signature_size) == 0;
}

bool decode_colored_png(IStream &stream, ColorImage &out_img)
{
    PngReadStructs structs;
    if (!open_png(stream, structs, DecodeLog::Errors))
        return false;
    png_structp png = structs.png;
    png_infop   info = structs.info;

    out_img.cols = png_get_image_width(png, info);
    out_img.rows = png_get_image_height(png, info);
    const int color_type = png_get_color_type(png, info);
    const int bit_depth  = png_get_bit_depth(png, info);
    if (color_type == PNG_COLOR_TYPE_RGB)
        out_img.bytes_per_pixel = 3;
    else if (color_type == PNG_COLOR_TYPE_RGB_ALPHA)
        out_img.bytes_per_pixel = 4;
    else
        return false;
    // Samples wider than 8 bits would not match bytes_per_pixel.
    if (bit_depth != 8)
        return false;

    const std::size_t row_bytes = png_get_rowbytes(png, info);
    BOOST_LOG_TRIVIAL(info) << boost::format("png's cols %1%, rows %2%, color_type %3%, bit_depth %4%, bytes_per_pixel %5%, rowbytes %6%") %
                                   out_img.cols % out_img.rows % color_type % bit_depth % out_img.bytes_per_pixel % row_bytes;
    if (!fits_cap(row_bytes, out_img.rows))
        return false;
    out_img.buf.resize(row_bytes * out_img.rows);
    BOOST_LOG_TRIVIAL(info) << boost::format("filter_type %1%, compression_type %2%, interlace_type %3%, rowbytes %4%") %
                                   png_get_filter_type(png, info) % png_get_compression_type(png, info) %
                                   png_get_interlace_type(png, info) % row_bytes;

    std::vector<png_bytep> rows(out_img.rows);
    for (std::size_t i = 0; i < out_img.rows; ++i)
        rows[i] = out_img.buf.data() + (out_img.rows - 1 - i) * row_bytes;
    return read_rows_guarded(png, info, rows.data(), rows.size(), true);
}

bool decode_colored_png(const ReadBuf &buf, ColorImage &out_img)
{
    ReadBufStream stream(buf);
    return decode_colored_png(stream, out_img);
}

bool decode_grey_png(IStream &stream, GreyImage &out_img)
{
    PngReadStructs structs;
    if (!open_png(stream, structs, DecodeLog::Silent))
        return false;
    png_structp png = structs.png;
    png_infop   info = structs.info;
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_GRAY || png_get_bit_depth(png, info) != 8)
        return false;
    out_img.cols = png_get_image_width(png, info);
    out_img.rows = png_get_image_height(png, info);
    if (!fits_cap(out_img.cols, out_img.rows))
        return false;
    out_img.buf.resize(out_img.cols * out_img.rows);
    std::vector<png_bytep> rows(out_img.rows);
    for (std::size_t i = 0; i < out_img.rows; ++i)
        rows[i] = out_img.buf.data() + i * out_img.cols;
    return read_rows_guarded(png, info, rows.data(), rows.size(), false);
}

bool write_png_file(const std::string &path_utf8, std::size_t width, std::size_t height, int color_type, const std::uint8_t *data)
{
    FILE *file = std::fopen(path_utf8.c_str(), "wb");
    if (!file) {
        BOOST_LOG_TRIVIAL(error) << "write_png_file: File could not be opened for writing: " << path_utf8;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    if (!png) {
        BOOST_LOG_TRIVIAL(error) << "write_png_file: png_create_write_struct() failed";
        std::fclose(file);
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        BOOST_LOG_TRIVIAL(error) << "write_png_file: png_create_info_struct() failed";
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return false;
    }

    const std::size_t row_bytes = width * (color_type == PNG_COLOR_TYPE_RGB ? 3 : 1);
    // libpng writes the rows untransformed, so they point straight into the data.
    std::vector<png_bytep> rows(height);
    for (std::size_t i = 0; i < height; ++i)
        rows[i] = const_cast<png_bytep>(data + i * row_bytes);
    // Sizes libpng cannot take end in its error return like any other libpng error.
    const png_uint_32 png_width  = width > PNG_UINT_31_MAX ? 0 : png_uint_32(width);
    const png_uint_32 png_height = height > PNG_UINT_31_MAX ? 0 : png_uint_32(height);
    bool ok = write_image_guarded(png, info, file, png_width, png_height, color_type, rows.data());
    if (!ok)
        BOOST_LOG_TRIVIAL(error) << "write_png_file: setjmp() failed";
    png_destroy_write_struct(&png, &info);
    // A failed close may lose buffered bytes: the file is then not written.
    if (std::fclose(file) != 0 && ok) {
        BOOST_LOG_TRIVIAL(error) << "write_png_file: File could not be written: " << path_utf8;
        ok = false;
    }
    return ok;
}

namespace {

void append_to_vector(png_structp png, png_bytep data, png_size_t length)
{
    auto *out = static_cast<std::vector<std::uint8_t> *>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flush_nothing(png_structp) {}

bool encode_guarded(png_structp png, png_infop info, std::vector<std::uint8_t> &out, png_uint_32 width, png_uint_32 height,
                    int color_type, int level, png_bytep *rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &out, append_to_vector, flush_nothing);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, width, height, 8, color_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

} // namespace

bool encode_png(const std::uint8_t *data, std::size_t width, std::size_t height, int channels, int level,
                bool bottom_row_first, std::vector<std::uint8_t> &out)
{
    out.clear();
    const int color_type = channels == 1 ? PNG_COLOR_TYPE_GRAY : channels == 3 ? PNG_COLOR_TYPE_RGB
                         : channels == 4 ? PNG_COLOR_TYPE_RGBA : -1;
    if (color_type < 0 || !data || width == 0 || height == 0 || width > PNG_UINT_31_MAX || height > PNG_UINT_31_MAX)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    png_infop   info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const std::size_t row_bytes = width * std::size_t(channels);
    std::vector<png_bytep> rows(height);
    for (std::size_t i = 0; i < height; ++i)
        rows[i] = const_cast<png_bytep>(data + (bottom_row_first ? height - 1 - i : i) * row_bytes);
    const bool ok = encode_guarded(png, info, out, png_uint_32(width), png_uint_32(height), color_type,
                                   std::clamp(level, 0, 9), rows.data());
    png_destroy_write_struct(&png, &info);
    if (!ok)
        out.clear();
    return ok;
}

namespace {

bool holds_pixels(const std::vector<std::uint8_t> &data, std::size_t width, std::size_t height, std::size_t bytes_per_pixel)
{
    if (height != 0 && width > data.size() / bytes_per_pixel / height) {
        BOOST_LOG_TRIVIAL(error) << "write_png_file: pixel data shorter than " << width << " x " << height << " pixels";
        return false;
    }
    return true;
}

bool write_scaled(const std::string &path_utf8, std::size_t width, std::size_t height, const std::uint8_t *data,
                  std::size_t scale, int color_type)
{
    if (scale < 2)
        return write_png_file(path_utf8, width, height, color_type, data);
    const std::size_t bpp       = color_type == PNG_COLOR_TYPE_RGB ? 3 : 1;
    const std::size_t src_row   = width * bpp;
    const std::size_t dst_row   = src_row * scale;
    std::vector<std::uint8_t> enlarged(dst_row * height * scale);
    for (std::size_t y = 0; y < height; ++y) {
        std::uint8_t *first = enlarged.data() + y * scale * dst_row;
        for (std::size_t x = 0; x < width; ++x)
            for (std::size_t k = 0; k < scale; ++k)
                std::memcpy(first + (x * scale + k) * bpp, data + y * src_row + x * bpp, bpp);
        for (std::size_t k = 1; k < scale; ++k)
            std::memcpy(first + k * dst_row, first, dst_row);
    }
    return write_png_file(path_utf8, width * scale, height * scale, color_type, enlarged.data());
}

} // namespace

bool write_grey_png(const std::string &path_utf8, std::size_t width, std::size_t height, const std::vector<std::uint8_t> &data)
{
    return holds_pixels(data, width, height, 1) && write_grey_png(path_utf8, width, height, data.data());
}
bool write_grey_png(const std::string &path_utf8, std::size_t width, std::size_t height, const std::uint8_t *data)
{
    return write_png_file(path_utf8, width, height, PNG_COLOR_TYPE_GRAY, data);
}
bool write_grey_png(const char *path_utf8, std::size_t width, std::size_t height, const std::uint8_t *data)
{
    return write_grey_png(std::string(path_utf8), width, height, data);
}

bool write_rgb_png(const std::string &path_utf8, std::size_t width, std::size_t height, const std::vector<std::uint8_t> &data)
{
    return holds_pixels(data, width, height, 3) && write_rgb_png(path_utf8, width, height, data.data());
}
bool write_rgb_png(const std::string &path_utf8, std::size_t width, std::size_t height, const std::uint8_t *data)
{
    return write_png_file(path_utf8, width, height, PNG_COLOR_TYPE_RGB, data);
}
bool write_rgb_png(const char *path_utf8, std::size_t width, std::size_t height, const std::uint8_t *data)
{
    return write_rgb_png(std::string(path_utf8), width, height, data);
}

bool write_grey_png_scaled(const std::string &path_utf8, std::size_t width, std::size_t height, const std::vector<std::uint8_t> &data, std::size_t scale)
{
    return holds_pixels(data, width, height, 1) && write_grey_png_scaled(path_utf8, width, height, data.data(), scale);
}
bool write_grey_png_scaled(const std::string &path_utf8, std::size_t width, std::size_t height, const std::uint8_t *data, std::size_t scale)
{
    return write_scaled(path_utf8, width, height, data, scale, PNG_COLOR_TYPE_GRAY);
}
bool write_grey_png_scaled(const char *path_utf8, std::size_t width, std::size_t height, const std::uint8_t *data, std::size_t scale)
{
    return write_grey_png_scaled(std::string(path_utf8), width, height, data, scale);
}

bool write_rgb_png_scaled(const std::string &path_utf8, std::size_t width, std::size_t height, const std::vector<std::uint8_t> &data, std::size_t scale)
{
    return holds_pixels(data, width, height, 3) && write_rgb_png_scaled(path_utf8, width, height, data.data(), scale);
}
bool write_rgb_png_scaled(const std::string &path_utf8, std::size_t width, std::size_t height, const std::uint8_t *data, std::size_t scale)
{
    return write_scaled(path_utf8, width, height, data, scale, PNG_COLOR_TYPE_RGB);
}
bool write_rgb_png_scaled(const char *path_utf8, std::size_t width, std::size_t height, const std::uint8_t *data, std::size_t scale)
{
    return write_rgb_png_scaled(std::string(path_utf8), width, height, data, scale);
}

} // namespace Zintra::png
