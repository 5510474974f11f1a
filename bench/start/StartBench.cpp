// Start-up: from process start to the start screen's button drawn. Each iteration launches a
// fresh process (this executable again, in its child role) that starts the game as the desktop
// app does: the window and GL context, the sound, the game's scenes, the Start scene with its
// loading, at the window loop's own pace. The child reports the moment the frame that first
// shows the Start button has been swapped; the parent measures from before fork to that moment
// and reads the child's CPU time from the kernel. The data folder is made fresh for the
// benchmark, so the first launch is a first start and the later ones are warm.
#include "app/GameScenes.h"
#include "platform/audio/sdl/SdlAudio.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/render/Overlay.h"
#include "platform/storage/DataFolder.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr const char* childFlag = "--start-child";
// A start that has not shown its button after this long has failed.
constexpr double giveUpSeconds = 30.0;

double Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool StartButtonShown()
{
    const GameObject* button = GameObject::Find("StartButton");
    return button != nullptr && button->activeInHierarchy();
}

// The child: the desktop app's start (as app/Main.cpp opens the window), then frames at the
// window loop's pace until the frame that shows the Start button is on screen. Writes the
// CLOCK_MONOTONIC time of that moment to `reportFd`.
int RunChild(const char* dataDir, int reportFd)
{
    // The game's log lines cost what they cost, but stay out of the report.
    Log::AddSink([](LogLevel, std::string_view) {});
    DataFolder::SetPath(dataDir);
    auto host = SdlHost::Open({540, 960, true, "Cubehoard"});
    if (!host) {
        std::fprintf(stderr, "start bench: %s\n", host.error().c_str());
        return 1;
    }
    Overlay::SetSource([] {
        static UIDrawList list;
        UI::BuildDrawList(list);
        return &list;
    });
    SdlAudio::Start();
    GameScenes::Register({});
    SceneManager::LoadScene(GameScenes::FirstScene());
    const double started = Now();
    double last = started;
    float dt = 1.0f / 60.0f;
    int status = 1;
    while (Now() - started < giveUpSeconds && !(*host)->quitRequested()) {
        const double frameStart = Now();
        (*host)->Frame(dt);
        // The button existed while this frame was drawn, so it is on screen now.
        if (StartButtonShown()) {
            const double shown = Now();
            status = write(reportFd, &shown, sizeof shown) == static_cast<ssize_t>(sizeof shown) ? 0 : 1;
            break;
        }
        // As SdlHost::Run paces a window without vsync: 60 frames a second.
        const double spent = Now() - frameStart;
        if (spent < 1.0 / 60.0)
            std::this_thread::sleep_for(std::chrono::duration<double>(1.0 / 60.0 - spent));
        const double now = Now();
        dt = static_cast<float>(now - last);
        last = now;
    }
    SdlAudio::Stop();
    Overlay::SetSource(nullptr);
    Engine::Reset();
    host->reset();
    return status;
}

std::string selfPath;

void ProcessStartToStartButton(benchmark::State& state)
{
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("cubehoard-bench-start-" + std::to_string(getpid()));
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    double userSeconds = 0.0, systemSeconds = 0.0, first = 0.0;
    int launches = 0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const double launched = Now();
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execl(selfPath.c_str(), selfPath.c_str(), childFlag, dataDir.c_str(), fd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        double shown = 0.0;
        const bool reported = pid > 0 && read(fds[0], &shown, sizeof shown) == static_cast<ssize_t>(sizeof shown);
        close(fds[0]);
        int status = 0;
        rusage usage{};
        if (pid > 0)
            wait4(pid, &status, 0, &usage);
        if (!reported || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not show its Start button");
            break;
        }
        const double seconds = shown - launched;
        state.SetIterationTime(seconds);
        if (launches++ == 0)
            first = seconds;
        // The child's CPU time includes its shutdown after the report: a little more than the
        // start itself.
        userSeconds += static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) * 1e-6;
        systemSeconds += static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) * 1e-6;
    }
    std::filesystem::remove_all(dataDir);
    const double n = std::max(launches, 1);
    state.counters["userCpuSeconds"] = userSeconds / n;
    state.counters["systemCpuSeconds"] = systemSeconds / n;
    state.counters["firstStartSeconds"] = first;
    state.SetLabel("process start to the Start button on screen (window 540x960)");
}
BENCHMARK(ProcessStartToStartButton)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv)
{
    // Without a display, the window goes off screen (EGL pbuffers on Mesa).
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (argc == 4 && std::strcmp(argv[1], childFlag) == 0)
        return RunChild(argv[2], std::atoi(argv[3]));
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    selfPath = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
