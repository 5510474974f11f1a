// Static events stay safe when handlers subscribe or unsubscribe while the event is raised.
#include "platform/core/Event.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {
TEST(Event, HandlersAddedDuringDispatchWaitForTheNextOne)
{
    Event<int> event;
    std::vector<int> seen;
    std::optional<Subscription> late;
    Subscription first = event.Subscribe([&](int v) {
        seen.push_back(v);
        if (!late)
            late = event.Subscribe([&](int w) { seen.push_back(100 + w); });
    });
    event.Invoke(1);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    event.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 102}));
}

TEST(Event, HandlersRemovedDuringDispatchAreNotCalled)
{
    Event<> event;
    int a = 0, b = 0;
    Subscription second;
    Subscription first = event.Subscribe([&] {
        ++a;
        second.Reset();  // removes the next handler
        first.Reset();   // and itself, while running
    });
    second = event.Subscribe([&] { ++b; });
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(event.SubscriberCount(), 0);
}

TEST(Event, ASubscriptionUnsubscribesWhenItDies)
{
    Event<> event;
    int calls = 0;
    {
        Subscription s = event.Subscribe([&] { ++calls; });
        event.Invoke();
    }
    event.Invoke();
    EXPECT_EQ(calls, 1);
}

TEST(Event, ASubscriptionMayOutliveItsEvent)
{
    Subscription s;
    {
        Event<> event;
        s = event.Subscribe([] {});
    }
    s.Reset();  // must not touch the dead event
    SUCCEED();
}
}  // namespace
