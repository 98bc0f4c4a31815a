/*
 * Turns the bytes of a dialog template into a DialogTemplate and back, so that the font can be
 * changed in between. Parsing moves one Reader cursor through the bytes, and a Writer appends the
 * same parts in the same order, so a change to the layout must be made on both sides. Fixed
 * headers stay raw bytes, in which only the style and the item count are patched.
 */
#include "common/DialogTemplate.h"

namespace zrx {
namespace {

constexpr size_t kHeaderSize = 18;
constexpr size_t kHeaderSizeEx = 26;
constexpr size_t kItemSize = 18;
constexpr size_t kItemSizeEx = 24;
constexpr uint16_t kNormalWeight = 400;
constexpr uint8_t kDefaultCharset = 1;

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Word(uint16_t& value)
    {
        // AlignTo4 can leave the cursor beyond the end, so that is tested first; the unsigned
        // subtraction would otherwise wrap to a huge remainder.
        if (m_pos > m_size || m_size - m_pos < 2)
            return false;
        value = static_cast<uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
        return true;
    }
    bool Byte(uint8_t& value)
    {
        if (m_pos >= m_size)
            return false;
        value = m_data[m_pos++];
        return true;
    }
    bool Bytes(size_t count, std::vector<uint8_t>& out)
    {
        if (m_pos > m_size || m_size - m_pos < count)
            return false;
        out.assign(m_data + m_pos, m_data + m_pos + count);
        m_pos += count;
        return true;
    }
    // Text up to and including its terminating 0.
    bool Text(std::u16string& out)
    {
        out.clear();
        for (;;) {
            uint16_t w;
            if (!Word(w))
                return false;
            // The 0 is stored too, so Writer::Words can put the field back word for word.
            out.push_back(static_cast<char16_t>(w));
            if (w == 0)
                return true;
        }
    }
    bool Field(TemplateField& out)
    {
        uint16_t first;
        if (!Word(first))
            return false;
        if (first == 0) {
            out.assign(1, u'\0');
            return true;
        }
        if (first == 0xFFFF) {
            uint16_t ordinal;
            if (!Word(ordinal))
                return false;
            out = OrdinalField(ordinal);
            return true;
        }
        // The word was already the first character of a text, so step back and let Text read it
        // again.
        m_pos -= 2;
        return Text(out);
    }
    bool AlignTo4()
    {
        // Offsets count from the start of the template: 18 becomes 20, and 20 stays 20. Landing
        // exactly on the end of the data is still accepted.
        m_pos = (m_pos + 3) & ~size_t{3};
        return m_pos <= m_size;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

class Writer {
public:
    void Word(uint16_t value)
    {
        m_out.push_back(static_cast<uint8_t>(value));
        m_out.push_back(static_cast<uint8_t>(value >> 8));
    }
    void Byte(uint8_t value) { m_out.push_back(value); }
    void Bytes(const std::vector<uint8_t>& bytes) { m_out.insert(m_out.end(), bytes.begin(), bytes.end()); }
    void Words(const std::u16string& words)
    {
        for (char16_t w : words)
            Word(static_cast<uint16_t>(w));
    }
    void AlignTo4()
    {
        while (m_out.size() % 4)
            m_out.push_back(0);
    }
    std::vector<uint8_t>& Out() { return m_out; }

private:
    std::vector<uint8_t> m_out;
};

uint32_t Dword(const std::vector<uint8_t>& bytes, size_t at)
{
    // The top byte is widened to unsigned before the shift, since a value of 0x80 or more would
    // not fit a signed int.
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

void PutWord(std::vector<uint8_t>& bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Both offsets index the stored header directly, so Style, SetStyle and WriteDialogTemplate need a
// header of the full size for its format.
size_t StyleOffset(bool extended) { return extended ? 12 : 0; }
size_t CountOffset(bool extended) { return extended ? 16 : 8; }

} // namespace

bool IsOrdinalField(const TemplateField& field) { return field.size() == 2 && field[0] == 0xFFFF; }

uint16_t FieldOrdinal(const TemplateField& field)
{
    return IsOrdinalField(field) ? static_cast<uint16_t>(field[1]) : 0;
}

std::u16string FieldText(const TemplateField& field)
{
    if (IsOrdinalField(field) || field.empty())
        return {};
    return field.substr(0, field.size() - 1);
}

TemplateField TextField(std::u16string_view text)
{
    TemplateField field(text);
    field.push_back(u'\0');
    return field;
}

TemplateField OrdinalField(uint16_t ordinal) { return {char16_t(0xFFFF), static_cast<char16_t>(ordinal)}; }

uint32_t DialogTemplate::Style() const { return Dword(header, StyleOffset(extended)); }

void DialogTemplate::SetStyle(uint32_t style)
{
    size_t at = StyleOffset(extended);
    PutWord(header, at, static_cast<uint16_t>(style));
    PutWord(header, at + 2, static_cast<uint16_t>(style >> 16));
}

std::optional<DialogTemplate> ParseDialogTemplate(const uint8_t* data, size_t size)
{
    if (!data || size < kHeaderSize)
        return std::nullopt;
    DialogTemplate dialog;
    // DIALOGEX starts with version 1 and the signature 0xFFFF.
    dialog.extended = size >= kHeaderSizeEx && data[0] == 1 && data[1] == 0 && data[2] == 0xFF && data[3] == 0xFF;
    Reader in(data, size);
    if (!in.Bytes(dialog.extended ? kHeaderSizeEx : kHeaderSize, dialog.header))
        return std::nullopt;
    if (!in.Field(dialog.menu) || !in.Field(dialog.windowClass) || !in.Text(dialog.title))
        return std::nullopt;
    // The font block is in the data only when this bit is set; without the test, item bytes would
    // be read as a font.
    dialog.hasFont = (dialog.Style() & kTemplateSetFont) != 0;
    if (dialog.hasFont) {
        if (!in.Word(dialog.pointSize))
            return std::nullopt;
        if (dialog.extended && (!in.Word(dialog.weight) || !in.Byte(dialog.italic) || !in.Byte(dialog.charset)))
            return std::nullopt;
        if (!in.Text(dialog.face))
            return std::nullopt;
        // Unlike the title, the face is kept without its 0, which the writer adds again. Text
        // succeeds only after storing a 0, so there is one to remove.
        dialog.face.pop_back();
    }
    size_t at = CountOffset(dialog.extended);
    uint16_t count = static_cast<uint16_t>(dialog.header[at] | (dialog.header[at + 1] << 8));
    // Items are added as they are read: a damaged count must not allocate ahead of the bytes.
    for (uint16_t i = 0; i < count; ++i) {
        DialogItemTemplate item;
        uint16_t extra = 0;
        // The operands run in stream order and stop at the first failure, so `extra` is read
        // before it serves as a length. An item cut short rejects the whole template.
        if (!in.AlignTo4() || !in.Bytes(dialog.extended ? kItemSizeEx : kItemSize, item.header) ||
            !in.Field(item.windowClass) || !in.Field(item.title) || !in.Word(extra) ||
            !in.Bytes(extra, item.creationData))
            return std::nullopt;
        dialog.items.push_back(std::move(item));
    }
    return dialog;
}

std::vector<uint8_t> WriteDialogTemplate(const DialogTemplate& dialog)
{
    Writer out;
    std::vector<uint8_t> header = dialog.header;
    // The count follows the item list, so items can be added or removed without touching the
    // stored header.
    PutWord(header, CountOffset(dialog.extended), static_cast<uint16_t>(dialog.items.size()));
    out.Bytes(header);
    out.Words(dialog.menu);
    out.Words(dialog.windowClass);
    out.Words(dialog.title);
    if (dialog.hasFont) {
        out.Word(dialog.pointSize);
        if (dialog.extended) {
            out.Word(dialog.weight);
            out.Byte(dialog.italic);
            out.Byte(dialog.charset);
        }
        out.Words(dialog.face);
        out.Word(0);
    }
    for (const DialogItemTemplate& item : dialog.items) {
        // Padding is worked out afresh because a new face name moves the items: a font block
        // ending at byte 42 puts the next header at 44.
        out.AlignTo4();
        out.Bytes(item.header);
        out.Words(item.windowClass);
        out.Words(item.title);
        out.Word(static_cast<uint16_t>(item.creationData.size()));
        out.Bytes(item.creationData);
    }
    return std::move(out.Out());
}

std::vector<uint8_t> RebuildDialogTemplate(const uint8_t* data, size_t size, std::u16string_view face,
                                           uint16_t pointSize)
{
    std::optional<DialogTemplate> dialog = ParseDialogTemplate(data, size);
    if (!dialog)
        return {};
    // An existing block keeps its weight, italic and charset. For a new one, flag and style bit
    // must change together: the writer goes by hasFont, but a parser of the result goes by the
    // bit.
    if (!dialog->hasFont) {
        dialog->hasFont = true;
        dialog->SetStyle(dialog->Style() | kTemplateSetFont);
        dialog->weight = kNormalWeight;
        dialog->charset = kDefaultCharset;
    }
    dialog->face = face;
    dialog->pointSize = pointSize;
    return WriteDialogTemplate(*dialog);
}

} // namespace zrx
