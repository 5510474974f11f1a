// Static events: `static inline Event<> OnTurn;`, `OnTurn.Invoke();`. Subscribing returns a
// Subscription that unsubscribes when it dies, so keep it as a field of the listener. Handlers
// may subscribe or unsubscribe (themselves or others) while the event is being raised: the ones
// added then are not called in that dispatch, the ones removed are not called any more.
#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancelFn(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancelFn(std::exchange(other.cancelFn, {})) {}
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            Reset();
            cancelFn = std::exchange(other.cancelFn, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset()
    {
        if (cancelFn)
            std::exchange(cancelFn, {})();
    }
    bool active() const { return static_cast<bool>(cancelFn); }

private:
    std::function<void()> cancelFn;
};

template <typename... Args>
class Event {
public:
    [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> handler)
    {
        const int id = state->nextId++;
        state->handlers.push_back({id, std::move(handler), true});
        std::weak_ptr<State> weak = state;
        return Subscription([weak, id] {
            if (auto s = weak.lock())
                s->Remove(id);
        });
    }

    void Invoke(Args... args) const
    {
        // Keep the state alive even if the event's owner goes away during dispatch.
        std::shared_ptr<State> s = state;
        const size_t count = s->handlers.size();
        ++s->dispatching;
        for (size_t i = 0; i < count && i < s->handlers.size(); ++i) {
            if (!s->handlers[i].alive)
                continue;
            // Copy: the handler may unsubscribe itself, which must not free the running function.
            std::function<void(Args...)> fn = s->handlers[i].fn;
            fn(args...);
        }
        --s->dispatching;
        s->Compact();
    }

    int SubscriberCount() const
    {
        int n = 0;
        for (const auto& h : state->handlers)
            n += h.alive ? 1 : 0;
        return n;
    }
    void Clear()
    {
        for (auto& h : state->handlers)
            h.alive = false;
        state->Compact();
    }

private:
    struct Handler {
        int id;
        std::function<void(Args...)> fn;
        bool alive;
    };
    struct State {
        std::vector<Handler> handlers;
        int nextId = 1;
        int dispatching = 0;
        void Remove(int id)
        {
            for (auto& h : handlers)
                if (h.id == id)
                    h.alive = false;
            Compact();
        }
        void Compact()
        {
            if (dispatching > 0)
                return;
            std::erase_if(handlers, [](const Handler& h) { return !h.alive; });
        }
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};
