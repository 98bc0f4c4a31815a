#pragma once
// Dialog templates (DIALOG and DIALOGEX) as bytes, so that a resource template can be rebuilt
// with the program's dialog font. Byte-level and portable: no windows.h.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zrx {

// A name-or-ordinal field kept as its raw 16-bit words: {0} for none, {0xFFFF, ordinal}, or the
// text followed by its terminating 0.
using TemplateField = std::u16string;

bool IsOrdinalField(const TemplateField& field);
uint16_t FieldOrdinal(const TemplateField& field);   // 0 when not an ordinal
std::u16string FieldText(const TemplateField& field); // empty for none or an ordinal
TemplateField TextField(std::u16string_view text);
TemplateField OrdinalField(uint16_t ordinal);

struct DialogItemTemplate {
    std::vector<uint8_t> header;        // fixed part: 18 bytes (DIALOG) or 24 (DIALOGEX), as read
    TemplateField windowClass;
    TemplateField title;
    std::vector<uint8_t> creationData;  // without the size word in front of it
};

struct DialogTemplate {
    bool extended = false;
    std::vector<uint8_t> header;        // fixed part: 18 bytes (DIALOG) or 26 (DIALOGEX)
    TemplateField menu;
    TemplateField windowClass;
    TemplateField title;
    bool hasFont = false;               // the style's set-font bit
    uint16_t pointSize = 0;
    uint16_t weight = 0;                // DIALOGEX only
    uint8_t italic = 0;                 // DIALOGEX only
    uint8_t charset = 0;                // DIALOGEX only
    std::u16string face;
    std::vector<DialogItemTemplate> items;

    uint32_t Style() const;
    void SetStyle(uint32_t style);
};

inline constexpr uint32_t kTemplateSetFont = 0x40;  // DS_SETFONT

// Nothing when the bytes do not hold a whole template.
std::optional<DialogTemplate> ParseDialogTemplate(const uint8_t* data, size_t size);
// Items start on 4-byte boundaries; the item count is taken from `items`.
std::vector<uint8_t> WriteDialogTemplate(const DialogTemplate& dialog);

// The template with `face` and `pointSize` in its font block (a block is added, with the set-font
// style bit, when the template has none); everything else unchanged. Empty when the bytes are not
// a valid template.
std::vector<uint8_t> RebuildDialogTemplate(const uint8_t* data, size_t size, std::u16string_view face,
                                           uint16_t pointSize);

} // namespace zrx
