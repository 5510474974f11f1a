// Frame time at 1280x720 of a real 3x3x3 level (level 110 as the level builder makes it, in
// play after its countdown, with its HUD) and of the demo planet: the game update (Engine::Tick
// without the render system), the render (the GL renderer's frame, finished with glFinish so the
// software rasteriser's work counts), and both with the swap. Counters report draw calls and
// triangles per frame. The first argument picks the scene: 110 the level, 0 the demo planet.
#include "app/DemoScene.h"
#include "data/store/SaveManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Overlay.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/UI.h"
#include "play/LevelBuilder.h"
#include "play/LevelReplay.h"
#include "play/Loader.h"
#include "ui/InLevelUi.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
std::unique_ptr<SdlHost> host;
std::unique_ptr<LevelReplay> replay;
int sceneShown = -1;

bool OpenWindow()
{
    if (host)
        return true;
    // Without a display, render off screen (EGL pbuffers on Mesa).
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto opened = SdlHost::Open({1280, 720, false, "Cubehoard bench"});
    if (!opened) {
        std::fprintf(stderr, "bench: %s\n", opened.error().c_str());
        return false;
    }
    host = std::move(*opened);
    // The level's HUD is drawn over the scene, as in the game.
    Overlay::SetSource([] {
        static UIDrawList list;
        UI::BuildDrawList(list);
        return &list;
    });
    // A level in play may save; never into the player's own folder.
    char pattern[] = "/tmp/cubehoard-bench-XXXXXX";
    if (const char* dir = mkdtemp(pattern))
        DataFolder::SetPath(dir);
    SaveManager::CheckSaves();
    return true;
}

// Shows the scene `scene` asks for (a level id, or 0 for the demo planet), built, with shaders
// compiled and meshes uploaded.
bool Setup(int scene)
{
    if (!OpenWindow())
        return false;
    if (scene == sceneShown)
        return true;
    if (scene == 0) {
        replay.reset();
        Engine::Reset();
        host->renderer().InstallSystem();
        DemoScene::Register(1);
        SceneManager::LoadScene(DemoScene::name);
    } else {
        Loader::Reset();
        replay = std::make_unique<LevelReplay>();
        replay->afterReset = [] {
            host->renderer().InstallSystem();
            InLevelUi::Install();
        };
        // Every replay frame is a window frame, so the level runs as it does in the game.
        replay->runFrame = [](const ReplayFinger&, float seconds) { host->Frame(seconds); };
        const Result<void> opened = replay->Open(LevelBuilder::LevelPath(scene));
        if (!opened) {
            std::fprintf(stderr, "bench: level %d: %s\n", scene, opened.error().c_str());
            return false;
        }
        if (Result<void> play = replay->WaitForPlay(); !play) {
            std::fprintf(stderr, "bench: level %d: %s\n", scene, play.error().c_str());
            return false;
        }
    }
    for (int i = 0; i < 5; ++i)
        host->Frame(1.0f / 60.0f);
    sceneShown = scene;
    return true;
}

void Report(benchmark::State& state)
{
    const RenderStats& s = host->renderer().lastFrame();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["meshRenderers"] = s.meshRenderers;
}

void BM_Update(benchmark::State& state)
{
    if (!Setup(static_cast<int>(state.range(0)))) {
        state.SkipWithError("no GL window or no level");
        return;
    }
    host->renderer().RemoveSystem();
    for (auto _ : state)
        Engine::Tick(1.0f / 60.0f);
    host->renderer().InstallSystem();
}

// Second argument 1: with the planet's sky; 0: a plain clear (what the sky shader costs).
void BM_Render(benchmark::State& state)
{
    if (!Setup(static_cast<int>(state.range(0)))) {
        state.SkipWithError("no GL window or no level");
        return;
    }
    Camera* cam = Camera::Main();
    const CameraClearFlags flags = cam->clearFlags;
    if (state.range(1) == 0)
        cam->clearFlags = CameraClearFlags::SolidColor;
    for (auto _ : state) {
        host->renderer().Render(Screen::width, Screen::height);
        gl::Finish();
    }
    cam->clearFlags = flags;
    Report(state);
}

void BM_Frame(benchmark::State& state)
{
    if (!Setup(static_cast<int>(state.range(0)))) {
        state.SkipWithError("no GL window or no level");
        return;
    }
    for (auto _ : state) {
        host->Frame(1.0f / 60.0f);
        gl::Finish();
    }
    Report(state);
}

BENCHMARK(BM_Update)->ArgName("level")->Arg(110)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render)
    ->ArgNames({"level", "sky"})
    ->Args({110, 1})
    ->Args({110, 0})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->ArgName("level")->Arg(110)->Arg(0)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    replay.reset();
    Overlay::SetSource(nullptr);
    Engine::Reset();
    host.reset();
    return 0;
}
