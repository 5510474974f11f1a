// UIEvent: a widget's list of callbacks (a button's onClick, a page view's page change).
// Listeners are added in code; each gets an id to remove it by. Invoking copies the list
// first, so a listener may add or remove listeners (its own too) while it runs.
#pragma once
#include <functional>
#include <utility>
#include <vector>

template <typename... Args>
class UIEvent {
public:
    int AddListener(std::function<void(Args...)> fn)
    {
        const int id = nextId++;
        listeners.push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(int id)
    {
        std::erase_if(listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners.clear(); }
    int listenerCount() const { return static_cast<int>(listeners.size()); }

    void Invoke(Args... args) const
    {
        const std::vector<Entry> snapshot = listeners;
        for (const Entry& e : snapshot)
            e.fn(args...);
    }

private:
    struct Entry {
        int id;
        std::function<void(Args...)> fn;
    };
    std::vector<Entry> listeners;
    int nextId = 1;
};
