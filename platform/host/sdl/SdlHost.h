// SdlHost: the desktop window. An SDL2 window (resizable, portrait 540x960 by default) with an
// OpenGL ES 3 context, or a desktop GL 3.3 core one where ES is unavailable; vsync; mouse, touch
// and keyboard events through the InputQueue (Escape and the Android back key as
// KeyCode::Escape); focus, minimise and close reported as AppLifecycle events; Screen's size and
// safe area follow the window's drawable size. It owns the GLRenderer.
#pragma once
#include "platform/core/Result.h"
#include "platform/host/FingerSlots.h"
#include "platform/host/InputQueue.h"
#include "platform/render/gl/GLRenderer.h"

#include <functional>
#include <memory>
#include <string>

struct WindowOptions {
    int width = 540;
    int height = 960;
    bool vsync = true;
    std::string title = "Cubehoard";
};

class SdlHost {
public:
    // Needs a display, or SDL_VIDEODRIVER=offscreen for pictures without one.
    static Result<std::unique_ptr<SdlHost>> Open(const WindowOptions& options);
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    InputQueue& input() { return queue; }
    GLRenderer& renderer() { return *glRenderer; }
    bool gles() const { return esContext; }
    int width() const { return drawableWidth; }
    int height() const { return drawableHeight; }

    // Reads the pending SDL events into the input queue, Screen and the lifecycle events.
    void PollEvents();
    // One frame: events, this frame's input, Engine::Tick(realSeconds) (which renders), then
    // `beforeSwap` (the back buffer still holds the picture: screenshots), then the swap.
    void Frame(float realSeconds, const std::function<void()>& beforeSwap = {});
    // Frames at the display's pace until the game or the user asks to quit.
    void Run();
    bool quitRequested() const;
    // The frame just rendered, as a PNG; call it from Frame's `beforeSwap`.
    Result<void> SaveScreenshot(const std::string& path);

private:
    SdlHost() = default;
    void UpdateSize();

    void* window = nullptr;   // SDL_Window
    void* context = nullptr;  // SDL_GLContext
    bool esContext = true;
    std::unique_ptr<GLRenderer> glRenderer;
    InputQueue queue;
    int drawableWidth = 0, drawableHeight = 0, windowWidth = 0, windowHeight = 0;
    bool vsyncOn = false;
    bool paused = false;
    bool quit = false;
    FingerSlots fingers;
};
