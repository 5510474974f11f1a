// The desktop game: the window (or the headless host), the data folder, the first scene, the
// screenshot mode used to look at the game and by the picture test, and the replay pictures.
#include "app/AppOptions.h"
#include "app/DemoScene.h"
#include "app/GameScenes.h"
#include "app/ReplayShots.h"
#include "game/RunWideObjects.h"
#include "platform/audio/sdl/SdlAudio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/host/headless/HeadlessHost.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/render/Camera.h"
#include "platform/render/Overlay.h"
#include "platform/services/Device.h"
#include "platform/services/simulated/SimulatedAr.h"
#include "platform/services/simulated/SimulatedGlasses.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/UI.h"

#include <cstdio>
#include <string>
#include <vector>

// Sanitizer builds: SDL and Mesa keep allocations until the process ends, which the leak checker
// would report as failures.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {
// The level asked for when some builder knows it, else the demo planet.
void LoadFirstScene(const std::string& level, const std::vector<std::string>& cloudArgs)
{
    GameScenes::Register(cloudArgs);
    DemoScene::Register(DemoScene::PlanetOfLevel(level));
    RunWideObjects::EnsureMixedReality();
    if (!level.empty()) {
        std::string error;
        {
            LogCapture quiet;  // a missing level is reported once, below, not as the loader's error
            auto op = SceneManager::LoadSceneAsync(level);
            if (op->error.empty())
                return;
            error = op->error;
        }
        Log::Warning("cubehoard: no level \"" + level + "\" here (" + error + "); showing the demo planet");
    } else if (const std::string first = GameScenes::FirstScene(); !first.empty() && SceneManager::HasScene(first)) {
        SceneManager::LoadScene(first);
        return;
    }
    SceneManager::LoadScene(DemoScene::name);
}
// Pointers reach world-space canvases along the main camera's ray.
void ConnectUi()
{
    UI::SetScreenRayProvider([](const Vector2& screen, Vector3& origin, Vector3& direction) {
        const Camera* cam = Camera::Main();
        if (cam == nullptr)
            return false;
        const Ray ray = cam->ScreenPointToRay(screen);
        origin = ray.origin;
        direction = ray.direction;
        return true;
    });
}
}  // namespace

int main(int argc, char** argv)
{
    auto parsed = AppOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed) {
        std::fprintf(stderr, "cubehoard: %s\n%s\n", parsed.error().c_str(), AppOptions::Usage());
        return 2;
    }
    const AppOptions& o = *parsed;
    if (o.help) {
        std::printf("%s\n", AppOptions::Usage());
        return 0;
    }
    if (!o.dataDir.empty())
        DataFolder::SetPath(o.dataDir);
    // The desktop's stand-ins for a phone's AR and for the glasses, when asked for.
    SimulatedAr::Answer arAnswer = SimulatedAr::Answer::Supported;
    if (SimulatedAr::ParseAnswer(o.ar, arAnswer))
        ArPlatform::current = std::make_shared<SimulatedAr>(arAnswer);
    if (o.glasses)
        GlassesSdk::current = std::make_shared<SimulatedGlasses>(true);

    GameScenes::ShowDeveloperPage(o.developer);
    ConnectUi();
    if (o.headless) {
        HeadlessHost host({o.width, o.height, 1.0f / 60.0f});
        LoadFirstScene(o.level, o.cloudArgs);
        if (o.frames)
            host.Run(*o.frames);
        else
            while (!Device::QuitRequested())
                host.Step();
        Engine::Reset();
        return 0;
    }

    auto host = SdlHost::Open({o.width, o.height, o.screenshot.empty(), "Cubehoard"});
    if (!host) {
        std::fprintf(stderr, "cubehoard: %s\n", host.error().c_str());
        return 1;
    }
    // The UI's picture goes over the 3D scene every frame.
    Overlay::SetSource([] {
        static UIDrawList list;
        UI::BuildDrawList(list);
        return &list;
    });
    // Sound plays through the window's SDL (not for screenshots); with no device it runs silently.
    if (o.screenshot.empty())
        SdlAudio::Start();
    int status = 0;
    if (o.replay) {
        status = ReplayShots(o).Run(**host);
    } else if (!o.screenshot.empty()) {
        LoadFirstScene(o.level, o.cloudArgs);
        // A fixed clock, so the same command gives the same picture.
        const int frames = o.frames.value_or(3);
        for (int i = 0; i < frames; ++i) {
            const bool last = i == frames - 1;
            (*host)->Frame(1.0f / 60.0f, [&] {
                if (!last)
                    return;
                auto written = (*host)->SaveScreenshot(o.screenshot);
                if (!written) {
                    std::fprintf(stderr, "cubehoard: %s\n", written.error().c_str());
                    status = 1;
                }
            });
        }
        if (status == 0)
            Log::Info("cubehoard: wrote " + o.screenshot);
    } else {
        LoadFirstScene(o.level, o.cloudArgs);
        (*host)->Run();
    }
    Overlay::SetSource(nullptr);
    Engine::Reset();
    SdlAudio::Stop();
    host->reset();
    return status;
}
