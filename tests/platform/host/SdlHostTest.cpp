// The window host's event translation, fed with synthetic SDL events: screen points with the
// origin at the bottom left, touches with small finger ids and a tap that keeps its Began frame,
// the mouse never counting as a touch, Escape and the back key, and window focus, minimise and
// close reaching the lifecycle events.
#include "platform/host/sdl/SdlHost.h"
#include "platform/services/AppLifecycle.h"
#include "platform/services/Device.h"
#include "tests/support/EngineTest.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

// Sanitizer builds: SDL and Mesa keep allocations until the process ends.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {
// Width and height differ so that swapped axes or a flip by the wrong size would show in the
// positions.
constexpr int W = 200, H = 100;

class SdlHostTest : public support::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Input::Reset();
        Device::Reset();
        // Has to be set before the window opens, because SDL reads it when its video starts. The
        // offscreen driver needs no display.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        auto opened = SdlHost::Open({W, H, false, "test"});
        // A machine without GL skips the tests instead of failing them. The skip leaves host null,
        // and TearDown still runs, where resetting a null pointer does nothing.
        if (!opened)
            GTEST_SKIP() << "no GL window here: " << opened.error();
        host = std::move(*opened);
    }
    void TearDown() override
    {
        // The host goes first, while the engine state it works on is still there.
        host.reset();
        Input::Reset();
        Device::Reset();
        EngineTest::TearDown();
    }
    // SDL copies the event into its queue, so the local may go away. It returns 1 only when the
    // event was really queued; 0 means a filter dropped it.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // SDL gives touch positions as fractions of the window, 0 to 1 from the top left, unlike the
    // mouse, which comes in pixels.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    static void Window(Uint8 event)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        Push(e);
    }
    // Hides the base fixture's Frame, so in these tests a frame goes through the host, which first
    // has to take in the pushed SDL events.
    void Frame() { host->Frame(1.0f / 60.0f); }

    std::unique_ptr<SdlHost> host;
};

TEST_F(SdlHostTest, ScreenIsTheWindowAndMouseYGrowsUpward)
{
    EXPECT_EQ(Screen::width, W);
    EXPECT_EQ(Screen::height, H);
    EXPECT_EQ(Screen::safeArea, (Rect{0, 0, static_cast<float>(W), static_cast<float>(H)}));
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 30;
    down.button.y = 10;  // near the top of the window
    Push(down);
    // Copying the press keeps the same point. Both events are queued before a frame, so the
    // release shows only in the second.
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    Push(up);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // SDL counts y down from the top and the game up from the bottom: 10 becomes 100 - 10 = 90.
    EXPECT_EQ(Input::mousePosition, Vector2(30, H - 10));
    EXPECT_EQ(Input::touchCount(), 0);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(SdlHostTest, TouchesGetSmallFingerIdsAndAQuickTapShowsBothPhases)
{
    Finger(SDL_FINGERDOWN, 987654321, 0.25f, 0.25f);
    Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
    // This lift comes in before any frame has run, so it is held for one. The first frame
    // therefore shows both fingers down.
    Finger(SDL_FINGERUP, 987654321, 0.25f, 0.25f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // A quarter across and a quarter down: x = 200 x 0.25 = 50, and y = 100 x 0.75 = 75 once
    // flipped.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(W * 0.25f, H * 0.75f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // A new finger takes the freed id 0.
    Finger(SDL_FINGERDOWN, 7, 0.9f, 0.1f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    // The place in the touch list is not the finger id: the finger still down comes first with id
    // 1, and the new one follows with the freed id 0.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
}

TEST_F(SdlHostTest, EscapeAndTheBackKeyAreEscape)
{
    // SDLK_AC_BACK is what Android's back button sends. Each pass ends with the key released, so
    // the second key starts from an unpressed Escape.
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        Push(e);
        Frame();
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
        e.type = SDL_KEYUP;
        Push(e);
        Frame();
        EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    }
}

TEST_F(SdlHostTest, FocusMinimiseAndCloseReachTheLifecycleEvents)
{
    // Declared before the subscriptions, so it outlives the callbacks that write to it.
    std::vector<std::string> seen;
    Subscription a = AppLifecycle::focus.Subscribe([&](bool f) { seen.push_back(f ? "focus" : "blur"); });
    Subscription b = AppLifecycle::pause.Subscribe([&](bool p) { seen.push_back(p ? "pause" : "resume"); });
    Subscription c = AppLifecycle::quitRequested.Subscribe([&] { seen.push_back("quit"); });
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_MINIMIZED);
    Window(SDL_WINDOWEVENT_MINIMIZED);  // reported once
    Window(SDL_WINDOWEVENT_RESTORED);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    // Pushing only queues the event. The host learns of it when Frame empties the queue, which
    // also delivers all the events above in the order they were pushed.
    EXPECT_FALSE(host->quitRequested());
    Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"blur", "pause", "resume", "focus", "quit"}));
    EXPECT_TRUE(host->quitRequested());
}
}  // namespace
