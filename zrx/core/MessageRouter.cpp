/*
 * Passes messages that a parent window receives to the subscribers that claim the child they come
 * from. RouteFromSource and Route both find the child with SourceOf and leave the asking to Offer;
 * they differ only when there is no child, where the first gives up and the second asks everyone.
 */
#include "zrx/core/MessageRouter.h"

#include <algorithm>

namespace zrx {

int ChildMessageRouter::Add(ChildOwnership owns, ChildMessageHook hook)
{
    // Ids only count upwards, so Remove with an old id can't hit a newer subscriber.
    int id = m_nextId++;
    m_subscribers.push_back({id, std::move(owns), std::move(hook)});
    return id;
}

void ChildMessageRouter::Remove(int id)
{
    std::erase_if(m_subscribers, [id](const Subscriber& s) { return s.id == id; });
}

HWND ChildMessageRouter::SourceOf(HWND parent, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY:
        return lParam ? reinterpret_cast<const NMHDR*>(lParam)->hwndFrom : nullptr;
    case WM_COMMAND:
        return reinterpret_cast<HWND>(lParam);  // null for menus and accelerators
    case WM_DRAWITEM:
        return lParam ? reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem : nullptr;
    case WM_MEASUREITEM: {
        const auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
        // This message carries a control id and no window, so the parent is searched for it. Menu
        // items have no control and give null.
        return item && item->CtlType != ODT_MENU && parent ? ::GetDlgItem(parent, static_cast<int>(item->CtlID)) : nullptr;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<HWND>(lParam);
    }
    return nullptr;
}

std::optional<LRESULT> ChildMessageRouter::Offer(HWND source, bool everyone, HWND parent, UINT message,
                                                 WPARAM wParam, LPARAM lParam) const
{
    // A copy: a hook may add or remove subscribers while it runs.
    std::vector<Subscriber> subscribers = m_subscribers;
    for (const Subscriber& s : subscribers) {
        // With a known source, a subscriber without an ownership test is passed over.
        bool concerned = source ? (s.owns && s.owns(source)) : everyone;
        if (!concerned || !s.hook)
            continue;
        // The first answer wins. An answer of 0 counts too, since only nullopt means unanswered.
        if (std::optional<LRESULT> answer = s.hook(parent, message, wParam, lParam))
            return answer;
    }
    return std::nullopt;
}

std::optional<LRESULT> ChildMessageRouter::RouteFromSource(HWND parent, UINT message, WPARAM wParam,
                                                           LPARAM lParam) const
{
    HWND source = SourceOf(parent, message, wParam, lParam);
    if (!source)
        return std::nullopt;
    return Offer(source, false, parent, message, wParam, lParam);
}

std::optional<LRESULT> ChildMessageRouter::Route(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return Offer(SourceOf(parent, message, wParam, lParam), true, parent, message, wParam, lParam);
}

} // namespace zrx
