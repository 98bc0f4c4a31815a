#pragma once
// Bounds-checked little-endian reads from a file held in memory. Every offset and size is
// checked in 64-bit arithmetic, so a field from the file can never point outside the buffer.
#include <cstddef>
#include <cstdint>
#include <span>

namespace zrx::graphic {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::uint64_t Size() const { return m_bytes.size(); }
    const std::uint8_t* Data() const { return m_bytes.data(); }

    // True when [offset, offset + length) lies inside the buffer.
    bool Has(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= m_bytes.size() && length <= m_bytes.size() - offset;
    }
    // The range, or an empty span when it does not fit.
    std::span<const std::uint8_t> Range(std::uint64_t offset, std::uint64_t length) const
    {
        if (!Has(offset, length))
            return {};
        return m_bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    }

    // Reads fail softly: out-of-range reads answer 0 and clear ok().
    std::uint8_t U8(std::uint64_t offset) { return Has(offset, 1) ? m_bytes[offset] : Fail(); }
    std::uint16_t U16(std::uint64_t offset)
    {
        if (!Has(offset, 2))
            return Fail();
        return static_cast<std::uint16_t>(m_bytes[offset] | m_bytes[offset + 1] << 8);
    }
    std::uint32_t U32(std::uint64_t offset)
    {
        if (!Has(offset, 4))
            return Fail();
        return static_cast<std::uint32_t>(m_bytes[offset]) | static_cast<std::uint32_t>(m_bytes[offset + 1]) << 8 |
               static_cast<std::uint32_t>(m_bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(m_bytes[offset + 3]) << 24;
    }
    std::int32_t I32(std::uint64_t offset) { return static_cast<std::int32_t>(U32(offset)); }
    bool ok() const { return m_ok; }

private:
    std::uint8_t Fail()
    {
        m_ok = false;
        return 0;
    }
    std::span<const std::uint8_t> m_bytes;
    bool m_ok = true;
};

// Little-endian reads where the caller has already checked the range.
inline std::uint16_t LoadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline std::uint32_t LoadU32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

} // namespace zrx::graphic
