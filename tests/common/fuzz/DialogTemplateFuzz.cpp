// Feeds arbitrary bytes to the dialog template reader: whatever it accepts must write back to a
// template that reads the same, and a rebuild with another font must keep every item.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "common/DialogTemplate.h"

using namespace zrx;

// Checked in every build type (assert would vanish in release builds).
static void Check(bool condition)
{
    if (!condition)
        std::abort();
}

static bool SameItems(const DialogTemplate& a, const DialogTemplate& b)
{
    if (a.items.size() != b.items.size())
        return false;
    for (size_t i = 0; i < a.items.size(); ++i) {
        const DialogItemTemplate& x = a.items[i];
        const DialogItemTemplate& y = b.items[i];
        if (x.header != y.header || x.windowClass != y.windowClass || x.title != y.title ||
            x.creationData != y.creationData)
            return false;
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::optional<DialogTemplate> dialog = ParseDialogTemplate(data, size);
    if (!dialog)
        return 0;
    Check(dialog->header.size() == (dialog->extended ? 26u : 18u));

    std::vector<uint8_t> written = WriteDialogTemplate(*dialog);
    Check(written.size() <= size);  // never more than was read
    std::optional<DialogTemplate> again = ParseDialogTemplate(written.data(), written.size());
    Check(again.has_value());
    Check(again->extended == dialog->extended && again->header == dialog->header);
    Check(again->menu == dialog->menu && again->windowClass == dialog->windowClass && again->title == dialog->title);
    Check(again->hasFont == dialog->hasFont && again->face == dialog->face && again->pointSize == dialog->pointSize);
    Check(SameItems(*dialog, *again));

    std::vector<uint8_t> rebuilt = RebuildDialogTemplate(data, size, u"Segoe UI", 9);
    Check(!rebuilt.empty());
    std::optional<DialogTemplate> font = ParseDialogTemplate(rebuilt.data(), rebuilt.size());
    Check(font.has_value());
    Check(font->extended == dialog->extended && font->hasFont);
    Check(font->face == u"Segoe UI" && font->pointSize == 9);
    Check((font->Style() & ~kTemplateSetFont) == (dialog->Style() & ~kTemplateSetFont));
    Check(font->title == dialog->title && SameItems(*dialog, *font));
    return 0;
}
