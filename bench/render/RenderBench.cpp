// Frame time of the demo planet (3x3x3 cubelets with roads, astronaut, rocket, stars) at
// 1280x720: the game update (Engine::Tick without the render system), the render (the GL
// renderer's frame, finished with glFinish so the software rasteriser's work counts), and both
// with the swap. Counters report draw calls and triangles per frame.
#include "app/DemoScene.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
std::unique_ptr<SdlHost> host;

bool Setup()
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
    DemoScene::Register(1);
    SceneManager::LoadScene(DemoScene::name);
    // Build the scene, compile shaders, upload meshes.
    for (int i = 0; i < 5; ++i)
        host->Frame(1.0f / 60.0f);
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
    if (!Setup()) {
        state.SkipWithError("no GL window");
        return;
    }
    host->renderer().RemoveSystem();
    for (auto _ : state)
        Engine::Tick(1.0f / 60.0f);
    host->renderer().InstallSystem();
}

// Argument 1: with the planet's sky; 0: a plain clear (what the sky shader costs).
void BM_Render(benchmark::State& state)
{
    if (!Setup()) {
        state.SkipWithError("no GL window");
        return;
    }
    Camera* cam = Camera::main();
    const CameraClearFlags flags = cam->clearFlags;
    if (state.range(0) == 0)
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
    if (!Setup()) {
        state.SkipWithError("no GL window");
        return;
    }
    for (auto _ : state) {
        host->Frame(1.0f / 60.0f);
        gl::Finish();
    }
    Report(state);
}

BENCHMARK(BM_Update)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Engine::Reset();
    host.reset();
    return 0;
}
