#pragma once
// Fixture access for the graphic module tests: the sample files and their reference pixels
// that scripts/gen_graphic_fixtures.py writes into the build tree.
#include <cstdint>
#include <string>
#include <vector>

#include "modules/graphic/common/GraphicPicture.h"
#include "testkit/TestKit.h"

namespace zrx::test {

inline std::wstring GraphicFixture(const std::string& name)
{
    return BuildDir() + L"fixtures\\graphic\\" + Widen(name);
}

inline std::vector<std::uint8_t> FixtureBytes(const std::string& name)
{
    const std::string bytes = ReadFileBytes(GraphicFixture(name));
    return {bytes.begin(), bytes.end()};
}

// A picture as raw RGBA rows from the top, the way the references are written. `xIsT`: the
// fourth byte holds transparency T (alpha = 255 - T); otherwise it is alpha.
inline std::vector<std::uint8_t> ToRgba(const graphic::Picture& picture, bool xIsT)
{
    std::vector<std::uint8_t> out;
    out.reserve(picture.pixels.size() * 4);
    for (std::int32_t y = picture.height - 1; y >= 0; --y) {
        const std::uint32_t* row = picture.Row(y);
        for (std::int32_t x = 0; x < picture.width; ++x) {
            const std::uint32_t p = row[x];
            const std::uint8_t fourth = static_cast<std::uint8_t>(p >> 24);
            out.push_back(static_cast<std::uint8_t>(p >> 16));
            out.push_back(static_cast<std::uint8_t>(p >> 8));
            out.push_back(static_cast<std::uint8_t>(p));
            out.push_back(xIsT ? static_cast<std::uint8_t>(255 - fourth) : fourth);
        }
    }
    return out;
}

// Index of the first differing byte, or -1.
inline long long FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    if (a.size() != b.size())
        return static_cast<long long>(std::min(a.size(), b.size()));
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return static_cast<long long>(i);
    }
    return -1;
}

} // namespace zrx::test
