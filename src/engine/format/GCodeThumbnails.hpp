// Encoders that turn a rendered thumbnail into the bytes embedded in G-code:
// PNG, JPEG, QOI, the TFT-screen text "BTT_TFT" and the palette text "COLPIC".
// Every encoder emits the picture top row first.
#pragma once

#include "config/PrintConfigEnums.hpp"
#include "mesh/ThumbnailData.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zintra::GCodeThumbnails {

// One encoded thumbnail. The bytes come from the C allocator and are owned;
// data is null when encoding failed.
class CompressedImageBuffer
{
public:
    CompressedImageBuffer() = default;
    CompressedImageBuffer(const CompressedImageBuffer &)            = delete;
    CompressedImageBuffer &operator=(const CompressedImageBuffer &) = delete;
    virtual ~CompressedImageBuffer();
    // Names the encoding in the G-code block.
    virtual std::string block_tag() const = 0;

    void       *data = nullptr;
    std::size_t size = 0;
};

class CompressedPNG : public CompressedImageBuffer
{
public:
    std::string block_tag() const override { return "thumbnail"; }
};
class CompressedJPG : public CompressedImageBuffer
{
public:
    std::string block_tag() const override { return "thumbnail_JPG"; }
};
class CompressedQOI : public CompressedImageBuffer
{
public:
    std::string block_tag() const override { return "thumbnail_QOI"; }
};
class CompressedBIQU : public CompressedImageBuffer
{
public:
    std::string block_tag() const override { return "thumbnail_BIQU"; }
};
class CompressedColPic : public CompressedImageBuffer
{
public:
    std::string block_tag() const override { return "thumbnail_QIDI"; }
};

// Encodings other than JPG, QOI, BTT_TFT and COLPIC give PNG. An invalid
// thumbnail gives a buffer of the matching class with null data.
std::unique_ptr<CompressedImageBuffer> encode_thumbnail(const ThumbnailData &data, GCodeThumbnailsFormat format);

std::unique_ptr<CompressedImageBuffer> encode_png(const ThumbnailData &data);
std::unique_ptr<CompressedImageBuffer> encode_jpg(const ThumbnailData &data);
std::unique_ptr<CompressedImageBuffer> encode_qoi(const ThumbnailData &data);
std::unique_ptr<CompressedImageBuffer> encode_btt_tft(const ThumbnailData &data);
std::unique_ptr<CompressedImageBuffer> encode_colpic(const ThumbnailData &data);

// Lower-case hexadecimal digits without leading zeros ("0" for zero).
std::string to_hex(unsigned int value);
// The text preceded by fill characters up to the width.
std::string pad_left(const std::string &text, std::size_t width, char fill);

// The COLPIC byte stream of a colour buffer (RGB565, top row first): 32-byte
// header, palette sorted by frequency, run-length colour data. The colour
// data stops early rather than let the stream exceed capacity bytes.
std::vector<std::uint8_t> colpic_encode(const std::vector<std::uint16_t> &colours, std::uint32_t width,
                                        std::uint32_t height, std::size_t capacity);
// Six bits per character from '0', a backslash written as '~'; always padded
// with one to three zero bytes first.
std::string colpic_encode_text(const std::vector<std::uint8_t> &bytes);

} // namespace Zintra::GCodeThumbnails
