/*
 * Checks how a list view's custom drawing decides on its answer at each paint stage, from a table
 * of inputs and expected results. The stages run from control to item to sub-item, and the next
 * one arrives only if the answer before asked for it. The decision works on plain values, so no
 * window is needed.
 */
#include <gtest/gtest.h>

#include "common/ListLook.h"

namespace {

constexpr COLORREF kMark = RGB(10, 20, 30);
constexpr COLORREF kListBack = RGB(250, 250, 240);
// Sub-items report both flags together, so this stage is not equal to the item stage.
constexpr DWORD kSub = CDDS_ITEMPREPAINT | CDDS_SUBITEM;

TEST(ListLook, DecisionsByStage)
{
    // A focused selected item loses its selected flag, which keeps the control from painting its
    // own highlight over these colours. A later column gets the mark colour only with full-row
    // selection and a mode other than -1; otherwise it has the list's background.
    const struct {
        const char* name;
        DWORD stage; bool selected; UINT state; int sub; bool fullRow; int mode;
        LRESULT result; UINT stateOut; bool colours; COLORREF text, back;
    } cases[] = {
        {"control pre-paint", CDDS_PREPAINT, false, 0, 0, false, 0, CDRF_NOTIFYITEMDRAW, 0, false, 0, 0},
        {"focused selected item", CDDS_ITEMPREPAINT, true, CDIS_SELECTED | CDIS_FOCUS, 0, true, 0,
         CDRF_NOTIFYSUBITEMDRAW, CDIS_FOCUS, false, 0, 0},
        {"selected without focus", CDDS_ITEMPREPAINT, true, CDIS_SELECTED, 0, true, 0, CDRF_DODEFAULT,
         CDIS_SELECTED, false, 0, 0},
        {"first column", kSub, true, CDIS_FOCUS, 0, true, 0, CDRF_NEWFONT, CDIS_FOCUS, true, RGB(255, 255, 255),
         kMark},
        {"full row, later column", kSub, true, CDIS_FOCUS, 2, true, 0, CDRF_NEWFONT, CDIS_FOCUS, true,
         RGB(255, 255, 255), kMark},
        {"size viewer mode", kSub, true, CDIS_FOCUS, 1, true, -1, CDRF_NEWFONT, CDIS_FOCUS, true, 0, kListBack},
        {"no full row", kSub, true, CDIS_FOCUS, 1, false, 0, CDRF_NEWFONT, CDIS_FOCUS, true, 0, kListBack},
        {"sub-item not focused", kSub, true, 0, 0, true, 0, CDRF_DODEFAULT, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zrx::ListLookInput in{c.stage, c.selected, c.state, c.sub, c.fullRow, kListBack};
        auto out = zrx::DecideListLook(in, kMark, c.mode);
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.itemState, c.stateOut);
        EXPECT_EQ(out.setColours, c.colours);
        // The colours count only when the decision sets them, and the text colour only if the
        // item's own is not kept.
        if (c.colours) {
            EXPECT_EQ(out.textBackground, c.back);
            if (!out.keepText) {
                EXPECT_EQ(out.text, c.text);
            }
        }
    }
}

} // namespace
