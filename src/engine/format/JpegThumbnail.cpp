// JPEG thumbnails on libjpeg-turbo. The library's default error exit ends the
// process, so errors jump back here instead; the frame that holds the jump
// target keeps no C++ object, so nothing is skipped by the jump.
#include "format/GCodeThumbnailPixels.hpp"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace Zintra::GCodeThumbnails {

namespace {

struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf   jump;
};

void error_exit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->jump, 1);
}

void silent_message(j_common_ptr) {}

// Compresses RGBA rows (top first, alpha ignored). On success *out holds the
// encoder's final buffer (initial or a larger one of the library's, from malloc).
bool compress_rgba(const std::uint8_t *rows, unsigned width, unsigned height, unsigned char **out, unsigned long *out_size)
{
    jpeg_compress_struct cinfo;
    ErrorManager         err;
    cinfo.err               = jpeg_std_error(&err.pub);
    err.pub.error_exit      = error_exit;
    err.pub.output_message  = silent_message;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, out_size);
    cinfo.image_width      = width;
    cinfo.image_height     = height;
    cinfo.input_components = 4;
    cinfo.in_color_space   = JCS_EXT_RGBA;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = std::size_t(width) * 4;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rows + std::size_t(cinfo.next_scanline) * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

std::unique_ptr<CompressedImageBuffer> encode_jpg(const ThumbnailData &data)
{
    auto out = std::make_unique<CompressedJPG>();
    if (!data.is_valid())
        return out;
    const std::vector<std::uint8_t> rows = rows_top_first(data);
    unsigned long  initial_size = static_cast<unsigned long>(rows.size());
    unsigned char *initial      = static_cast<unsigned char *>(std::malloc(initial_size));
    if (initial == nullptr)
        return out;
    unsigned char *result      = initial;
    unsigned long  result_size = initial_size;
    if (compress_rgba(rows.data(), data.width, data.height, &result, &result_size))
        set_buffer(*out, result, result_size);
    // The library frees its own intermediate buffers but not ours, and hands
    // its final one over to us.
    if (result != initial)
        std::free(result);
    std::free(initial);
    return out;
}

} // namespace Zintra::GCodeThumbnails
