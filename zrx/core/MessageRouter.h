#pragma once
// Hands the messages a parent window receives on to the feature that owns the child they come
// from: the pane container's panes, the bars inside the rebar. One router per parent window.
#include <windows.h>

#include <functional>
#include <optional>
#include <vector>

namespace zrx {

// A subscriber's answer; nullopt leaves the message to the next subscriber and then to the
// parent's own handling.
using ChildMessageHook = std::function<std::optional<LRESULT>(HWND parent, UINT message, WPARAM wParam, LPARAM lParam)>;
// Whether a child window (or a window inside it) belongs to the subscriber.
using ChildOwnership = std::function<bool(HWND child)>;

class ChildMessageRouter {
public:
    // Answers an id for Remove. Subscribers are asked in the order they were added.
    int Add(ChildOwnership owns, ChildMessageHook hook);
    void Remove(int id);
    void Clear() { m_subscribers.clear(); }
    size_t Size() const { return m_subscribers.size(); }

    // Offers a message to the owners of its source window only; nullopt when the message names
    // no source (see SourceOf) or no owner answered.
    std::optional<LRESULT> RouteFromSource(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) const;
    // Like RouteFromSource, but a message without a source window is offered to every subscriber.
    std::optional<LRESULT> Route(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) const;

    // The child a message comes from: WM_NOTIFY's sender, WM_COMMAND's control, the item window
    // of WM_DRAWITEM, the control of WM_MEASUREITEM (by id), WM_CTLCOLOR*'s control. Null otherwise.
    static HWND SourceOf(HWND parent, UINT message, WPARAM wParam, LPARAM lParam);

private:
    struct Subscriber {
        int id;
        ChildOwnership owns;
        ChildMessageHook hook;
    };
    std::optional<LRESULT> Offer(HWND source, bool everyone, HWND parent, UINT message, WPARAM wParam,
                                 LPARAM lParam) const;

    std::vector<Subscriber> m_subscribers;
    int m_nextId = 1;
};

} // namespace zrx
