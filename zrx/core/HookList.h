#pragma once
// Subscribers of one extension point that several features need: adding one never replaces
// another. Called in the order added, over a copy, so a hook may unsubscribe while it runs.
#include <functional>
#include <utility>
#include <vector>

namespace zrx {

template <typename Signature>
class HookList {
public:
    using Hook = std::function<Signature>;

    // Answers an id for Remove.
    int Add(Hook hook)
    {
        int id = m_nextId++;
        m_hooks.emplace_back(id, std::move(hook));
        return id;
    }
    void Remove(int id)
    {
        std::erase_if(m_hooks, [id](const auto& entry) { return entry.first == id; });
    }
    void Clear() { m_hooks.clear(); }
    bool Empty() const { return m_hooks.empty(); }
    size_t Size() const { return m_hooks.size(); }

    template <typename... Args>
    void Call(Args&&... args) const
    {
        auto hooks = m_hooks;
        for (auto& entry : hooks)
            if (entry.second)
                entry.second(args...);
    }

private:
    std::vector<std::pair<int, Hook>> m_hooks;
    int m_nextId = 1;
};

} // namespace zrx
