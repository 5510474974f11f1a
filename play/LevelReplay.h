// LevelReplay: plays a level headless through the real game code with a finger's gestures —
// presses, moves and releases at the screen points of the tiles, drags on empty space to turn
// the planet — on a fixed clock. It plays a level's stored solution from the countdown to the win
// (the `levels replay` command, the CI check of every level), and gives tests the same gestures.
#pragma once
#include "levels/LevelFile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Result.h"

#include <functional>
#include <string>
#include <vector>

class Camera;
class CubeMotion;
class GameController;

struct ReplayOutcome {
    bool won = false;
    int twists = 0;
    float playSeconds = 0.0f;  // the level's timer
    float simulatedSeconds = 0.0f;
    int frames = 0;
    int failedAction = -1;           // index into the solution's actions; -1 when none failed
    std::string failure;             // what did not happen and why, in plain words
    std::string deathDevice;         // the device type on whose tile the astronaut died ("iceTile"), if one
    std::vector<std::string> notes;  // what the replay did besides the stored actions
};

// The finger during one frame, as the replay plays it.
struct ReplayFinger {
    Vector2 screen{0.0f};  // pixels, origin bottom left
    bool down = false;     // on the screen during this frame
    bool began = false;    // pressed this frame
    bool ended = false;    // lifted this frame
};

class LevelReplay {
public:
    float frameSeconds = 1.0f / 60.0f;
    // Longest wait for one action's effect, in simulated seconds.
    float actionTimeout = 30.0f;
    // The game's random source is seeded with this as the level opens (0: left as it is), so a
    // level with random devices (lava tiles, lasers) can be played under several seeds.
    uint32_t seed = 0;
    // Called after every frame (tests watch the game from here).
    std::function<void()> onFrame;
    // Runs one frame with the finger as given. Empty: the finger goes straight into Input and the
    // engine ticks (see InjectFinger). A window host sets it to feed the same finger through its
    // own events and draw the frame.
    std::function<void(const ReplayFinger&, float seconds)> runFrame;
    // Called by Open right after the engine was reset, before the level loads: the place to put
    // back what a reset drops (a window's renderer, the level interface's hook).
    std::function<void()> afterReset;

    // The headless way a finger reaches the game: a touch that also holds the primary button, as a
    // touch screen reports its first finger. Starts Input's frame; does not tick.
    static void InjectFinger(const ReplayFinger& finger);

    // Starts a fresh engine with the level of `path` loaded, before its countdown.
    Result<void> Open(const std::string& path);
    Result<void> Open(const LevelFile& level);
    // Runs frames until the countdown has ended and input is on.
    Result<void> WaitForPlay();

    // The stored solution, action by action, then the win.
    ReplayOutcome PlaySolution();

    // Gestures. Each waits for its effect and says why when there is none.
    Result<void> Twist(const TileRef& from, const TileRef& to);
    Result<void> Walk(const TileRef& tile);
    Result<void> TurnTo(const TileRef& tile);
    Result<void> WaitForWin();

    // A finger on the screen, one frame per call (pixels, origin bottom left).
    void Press(const Vector2& screen);
    void MoveTo(const Vector2& screen);
    void Release();
    void Frame();
    void Frames(int n);
    // Runs frames until `done` holds; false after `seconds` without it.
    bool RunUntil(const std::function<bool()>& done, float seconds);

    // What the game is showing.
    GameObject* FaceAt(const TileRef& place) const;
    std::optional<TileRef> PlaceOf(const GameObject& face) const;
    std::optional<TileRef> AstronautPlace() const;
    Vector2 ScreenPoint(const GameObject& face) const;
    // The tile is seen by the camera and a press on its centre selects it.
    bool Pressable(const GameObject& face) const;
    const LevelFile& Level() const { return level; }
    // A screen point whose ray misses the planet (for drags and double taps).
    Vector2 EmptyScreenPoint() const;
    static Camera* MainCamera();
    static GameController* Controller();
    static CubeMotion* Cube();
    // The device on the tile the astronaut is on (or sinking into): its type and the place the
    // tile started on, or empty.
    std::pair<std::string, std::string> DeviceUnderAstronaut() const;

private:
    bool EnsurePressable(const TileRef& place, std::string& why);
    bool AtRest();
    static constexpr float cameraRestSeconds = 2.0f;
    void HoldFinger(bool down, const Vector2& screen, bool began, bool ended);

    LevelFile level;
    bool fingerDown = false;
    Vector2 fingerPos{0.0f};
    float lastEmptyPress = -100.0f;
    Vector3 cameraLast{0.0f};
    bool cameraStill = true;  // the camera stood where it stood the frame before
    float clock = 0.0f;
    int frames = 0;
    std::vector<std::string> notes;
};
