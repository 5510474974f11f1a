// Level 104 played to the win with a mouse through the real window host: SDL mouse events at the
// screen points the replay's gestures touch go through the host's event translation and input
// queue into the game — the first press as the countdown ends, swipes from tile to tile that
// twist, a right-button drag that turns the planet, taps that walk, the win. (101 and 102, the
// first lessons, do not let the planet turn.)
#include "data/store/SaveManager.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "play/CubeMotion.h"
#include "play/GameController.h"
#include "play/LevelBuilder.h"
#include "play/LevelReplay.h"
#include "play/Loader.h"
#include "tests/support/EngineTest.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

// Sanitizer builds: SDL and Mesa keep allocations until the process ends.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {
constexpr int W = 540, H = 960;

class MousePlayTest : public support::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Input::Reset();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        auto opened = SdlHost::Open({W, H, false, "test"});
        if (!opened)
            GTEST_SKIP() << "no GL window here: " << opened.error();
        host = std::move(*opened);
        SaveManager::CheckSaves();
        Loader::Reset();
        // Every frame of the replay is the host's: its events, its queue, its tick.
        replay.runFrame = [this](const ReplayFinger& finger, float seconds) {
            if (finger.began)
                Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, finger.screen);
            else if (finger.ended)
                Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, finger.screen);
            else if (finger.down && finger.screen != lastMouse)
                Motion(finger.screen, SDL_BUTTON_LMASK);
            host->Frame(seconds);
            touchesWhileLeftButton = std::max(touchesWhileLeftButton, finger.down ? Input::touchCount() : 0);
        };
    }
    void TearDown() override
    {
        host.reset();
        Input::Reset();
        Loader::Reset();
        EngineTest::TearDown();
    }
    // Screen points have their origin at the bottom left, the window's at the top left.
    static int WindowX(const Vector2& screen) { return static_cast<int>(std::lround(screen.x)); }
    static int WindowY(const Vector2& screen) { return H - static_cast<int>(std::lround(screen.y)); }
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void Button(Uint32 type, Uint8 button, const Vector2& screen)
    {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = WindowX(screen);
        e.button.y = WindowY(screen);
        Push(e);
        lastMouse = screen;
    }
    void Motion(const Vector2& screen, Uint32 buttons)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = buttons;
        e.motion.x = WindowX(screen);
        e.motion.y = WindowY(screen);
        e.motion.xrel = e.motion.x - WindowX(lastMouse);
        e.motion.yrel = e.motion.y - WindowY(lastMouse);
        Push(e);
        lastMouse = screen;
    }
    static Quaternion PlanetRotation()
    {
        const CubeMotion* cube = CubeMotion::instance.Get();
        return cube != nullptr && cube->transform().parent() != nullptr ? cube->transform().parent()->rotation()
                                                                        : Quaternion(1, 0, 0, 0);
    }

    std::unique_ptr<SdlHost> host;
    LevelReplay replay;
    Vector2 lastMouse{0.0f};
    int touchesWhileLeftButton = 0;
};

TEST_F(MousePlayTest, Level104IsWonWithTheMouseThroughTheWindowsEvents)
{
    const Result<void> opened = replay.Open(LevelBuilder::LevelPath(104));
    ASSERT_TRUE(opened.ok()) << opened.error();
    ASSERT_TRUE(replay.Level().solution.has_value());
    ASSERT_TRUE(replay.WaitForPlay().ok());

    bool turned = false;
    for (const SolutionAction& action : replay.Level().solution->actions) {
        // The swipes and taps go where the tiles are on screen now, however the planet turned.
        Result<void> done = Ok();
        switch (action.kind) {
        case SolutionActionKind::Twist: done = replay.Twist(action.tile, action.to); break;
        case SolutionActionKind::Walk: done = replay.Walk(action.tile); break;
        case SolutionActionKind::TurnTo: done = replay.TurnTo(action.tile); break;
        }
        ASSERT_TRUE(done.ok()) << done.error();
        if (turned || action.kind != SolutionActionKind::Twist)
            continue;
        // After the first twist, a right-button drag on empty space turns the whole planet
        // about the view, the desktop's two-finger turn.
        turned = true;
        const Quaternion before = PlanetRotation();
        const Vector2 start = replay.EmptyScreenPoint();
        Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, start);
        host->Frame(replay.frameSeconds);
        for (int i = 1; i <= 30; ++i) {
            Motion(start + Vector2(6.0f * static_cast<float>(i), 0.0f), SDL_BUTTON_RMASK);
            host->Frame(replay.frameSeconds);
        }
        Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, lastMouse);
        host->Frame(replay.frameSeconds);
        replay.Frames(2);
        // The level's slow two-finger turn: about 2 degrees for this drag.
        EXPECT_GT(Rotation::Angle(before, PlanetRotation()), 1.0f) << "the right-button drag did not turn the planet";
        EXPECT_EQ(Input::touchCount(), 0);
        EXPECT_FALSE(Input::GetMouseButton(0));
    }
    EXPECT_TRUE(turned);
    const Result<void> won = replay.WaitForWin();
    ASSERT_TRUE(won.ok()) << won.error();
    EXPECT_EQ(LevelReplay::Controller()->twistsUsed, 2);
    EXPECT_EQ(LevelReplay::Controller()->stars, 1);
    // The left button played as the mouse: it never made a touch.
    EXPECT_EQ(touchesWhileLeftButton, 0);
}
}  // namespace
