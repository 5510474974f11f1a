// ReplayShots: the level's solution replayed in the window, pictures at the chosen moments.
#include "app/ReplayShots.h"

#include "app/GameScenes.h"
#include "data/store/SaveManager.h"
#include "platform/core/Log.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/storage/DataFolder.h"
#include "play/CharacterMovement.h"
#include "play/CubeMotion.h"
#include "play/GameController.h"
#include "play/LevelBuilder.h"
#include "play/LevelReplay.h"
#include "play/Loader.h"
#include "play/Panels.h"
#include "play/Player.h"
#include "progression/LevelId.h"
#include "ui/WinPanel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {
// The walk picture is taken in the first walk once the legs are this far apart (the stride
// swings them 30 degrees either way), but not before the walk has settled in...
constexpr float strideDegrees = 24.0f;
constexpr int walkSettleFrames = 8;
// ...or at this frame when no leg can be found or the stride never opens.
constexpr int walkLatestFrame = 40;
// The turning layer swells to 1.2 at 45 degrees; from this scale on it is within 8 degrees of
// halfway.
constexpr float halfTwistScale = 1.165f;
// After the last medal's celebration starts, its pop and the panel's slide have settled.
constexpr float medalSettleSeconds = 1.2f;

bool Walking()
{
    const Player* p = Player::basePlayer.Get();
    const CharacterMovement* m = p != nullptr ? p->GetComponent<CharacterMovement>() : nullptr;
    return m != nullptr && m->IsPlayerInMove();
}

const Transform* FindInChildren(const Transform& t, const std::string& name)
{
    for (const Transform* child : t.Children()) {
        if (child->gameObject().name == name)
            return child;
        if (const Transform* found = FindInChildren(*child, name))
            return found;
    }
    return nullptr;
}

// The astronaut's left leg swung forward or back, as far as the stride goes.
bool MidStride()
{
    const Player* p = Player::basePlayer.Get();
    const Transform* leg = p != nullptr ? FindInChildren(p->transform(), "LegL") : nullptr;
    return leg != nullptr && Rotation::Angle(leg->localRotation, Quaternion(1.0f, 0.0f, 0.0f, 0.0f)) >= strideDegrees;
}

bool HalfwayThroughATwist()
{
    const CubeMotion* cube = CubeMotion::instance.Get();
    if (cube == nullptr || !cube->isRotating)
        return false;
    const Transform* layer = cube->rotObjectTransform.Get();
    return layer != nullptr && layer->localScale.x >= halfTwistScale;
}

// A level id ("104") is read from the content folder; anything else is a level file's path.
std::string LevelPath(const std::string& level)
{
    const int id = LevelId::FromSceneName(level);
    return id != 0 ? LevelBuilder::LevelPath(id) : level;
}

// A replay's win must not become the player's progress: without --data-dir it plays in a
// throw-away folder.
std::string ScratchDataFolder()
{
    char pattern[] = "/tmp/cubehoard-shots-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir != nullptr ? dir : "";
}
}  // namespace

bool ReplayShots::Wanted(const std::string& moment) const
{
    return taken.count(moment) == 0 && std::find(options.moments.begin(), options.moments.end(), moment) != options.moments.end();
}

bool ReplayShots::AllTaken() const { return taken.size() == options.moments.size(); }

void ReplayShots::Take(SdlHost& host, const std::string& moment)
{
    taken.insert(moment);
    const std::string file = AppOptions::MomentFile(options.screenshot, moment);
    Result<void> written = host.SaveScreenshot(file);
    if (!written) {
        std::fprintf(stderr, "cubehoard: %s\n", written.error().c_str());
        failed = true;
        return;
    }
    Log::Info("cubehoard: wrote " + file);
}

void ReplayShots::Watch(SdlHost& host)
{
    const GameController* gc = GameController::instance.Get();
    if (Wanted("start") && gc != nullptr && !gc->stop)
        Take(host, "start");
    // Only the first twist: later ones may be hidden behind a turned planet.
    if (!twistSeen && HalfwayThroughATwist()) {
        twistSeen = true;
        if (Wanted("twist"))
            Take(host, "twist");
    }
    walkingFrames = Walking() ? walkingFrames + 1 : 0;
    if (Wanted("walk") && walkingFrames >= walkSettleFrames && (MidStride() || walkingFrames == walkLatestFrame))
        Take(host, "walk");
    if (framesSinceWinPanel < 0 && gc != nullptr && gc->shownWin) {
        // The medals are celebrated one after another; the last one's start is the latest delay.
        const Panels::WinArgs& win = *gc->shownWin;
        const std::vector<float> delays = ::WinPanel::CelebrationDelays(win.objectivesNew, win.challenges.size());
        const float last = delays.empty() ? 0.0f : *std::max_element(delays.begin(), delays.end());
        winDelayFrames = static_cast<int>((last + medalSettleSeconds) * 60.0f);
        framesSinceWinPanel = 0;
    } else if (framesSinceWinPanel >= 0) {
        ++framesSinceWinPanel;
    }
    // Half a second into a device's moment, when its effect is in full swing, and not before play
    // has begun: a chain lit by the first check comes while the start's countdown still covers
    // the planet, so its picture waits for the first frame of play (the cables stay lit).
    const bool playing = gc != nullptr && !gc->stop;
    if (DeviceMoments::count > deviceMomentsBefore && ++deviceFrames >= 30 && playing && Wanted("device"))
        Take(host, "device");
    if (Wanted("win") && framesSinceWinPanel >= winDelayFrames)
        Take(host, "win");
}

int ReplayShots::Run(SdlHost& host)
{
    std::string scratch;
    if (options.dataDir.empty()) {
        scratch = ScratchDataFolder();
        if (scratch.empty()) {
            std::fprintf(stderr, "cubehoard: no scratch data folder for the replay in /tmp\n");
            return 1;
        }
        DataFolder::SetPath(scratch);
    }
    SaveManager::CheckSaves();
    Loader::Reset();

    LevelReplay replay;
    // A fresh engine drops the window's renderer and the level interface's hook: both come back
    // before the level loads.
    replay.afterReset = [&host] {
        host.renderer().InstallSystem();
        GameScenes::RegisterOffline();
    };
    // The finger reaches the game through the window's input queue as a touch (which the queue
    // also reports as the primary button, as phones do), and every frame is drawn.
    replay.runFrame = [this, &host](const ReplayFinger& finger, float seconds) {
        InputQueue& queue = host.input();
        if (finger.began)
            queue.TouchDown(0, finger.screen);
        else if (finger.ended)
            queue.TouchUp(0, finger.screen);
        else if (finger.down)
            queue.TouchMove(0, finger.screen);
        host.Frame(seconds, [this, &host] { Watch(host); });
    };

    int status = 0;
    const std::string path = LevelPath(options.level);
    if (Result<void> opened = replay.Open(path); !opened) {
        std::fprintf(stderr, "cubehoard: cannot replay %s: %s\n", path.c_str(), opened.error().c_str());
        status = 1;
    } else {
        const ReplayOutcome outcome = replay.PlaySolution();
        if (!outcome.failure.empty()) {
            std::fprintf(stderr, "cubehoard: the replay of %s failed: %s\n", path.c_str(), outcome.failure.c_str());
            status = 1;
        }
        // The win panel's medals are still being celebrated when the replay ends.
        if (outcome.won)
            replay.RunUntil([this] { return !Wanted("win"); }, 10.0f);
        for (const std::string& moment : options.moments)
            if (taken.count(moment) == 0) {
                std::fprintf(stderr, "cubehoard: no \"%s\" picture: the replay of %s never reached that moment\n", moment.c_str(),
                             path.c_str());
                status = 1;
            }
    }
    if (failed)
        status = 1;
    if (!scratch.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
    return status;
}
