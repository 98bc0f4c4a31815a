#pragma once
// PX_DDS's decoder: every mip level, cube face or volume slice of a DDS file as its own picture.
// Portable; the fuzz target drives it directly.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "modules/graphic/PX_DDS/DdsFormat.h"
#include "modules/graphic/common/GraphicPicture.h"

namespace zrx::graphic::dds {

struct DecodedDds {
    std::vector<Picture> pictures;
    std::string description;
};

// nullopt: wrong magic, unsupported format, or not even the first picture decodable. A file cut
// off in a later picture gives the pictures before it.
std::optional<DecodedDds> DecodeDds(std::span<const std::uint8_t> file);

// Bytes one picture of this size takes in the file (64-bit; never overflows for 32-bit sizes).
std::uint64_t PictureBytes(const Format& format, std::uint32_t width, std::uint32_t height);
// Decodes one picture from `data` (at least PictureBytes long). False when the size breaks the
// limits or the format is not decodable.
bool DecodePicture(const Format& format, const std::uint8_t* data, std::uint32_t width, std::uint32_t height, Picture& out);

// How many pictures the header announces, mip counts capped at what the size allows.
std::uint64_t PictureCount(const Header& header);

} // namespace zrx::graphic::dds
