// WebHost: the game in a browser page. A WebGL2 context on the page's canvas for the GLES3
// renderer; touch (several fingers), mouse, wheel and keyboard through the html5 callbacks into
// the InputQueue, each one cancelled so the page never scrolls, zooms or selects while playing;
// the browser's animation-frame loop; the canvas sized by the device pixel ratio, capped where
// the fill rate would suffer; Screen's safe area from the page's safe-area insets; the page
// hidden or shown and its focus as AppLifecycle events; the gyroscope from device-motion events;
// outside links opened by the browser. Everything runs on the page's one thread.
#pragma once
#include "platform/core/Result.h"
#include "platform/host/FingerSlots.h"
#include "platform/host/InputQueue.h"
#include "platform/host/web/CanvasScale.h"
#include "platform/render/gl/GLRenderer.h"

#include <functional>
#include <memory>
#include <string>

struct WebHostOptions {
    std::string canvas = "#canvas";
    // Sharp on a phone's 2x and 3x screens, but never more than 2 drawn pixels per CSS pixel,
    // nor more than 1920x1200 in all: a 3x phone filling 1290x2796 pixels would spend its fill
    // rate on detail nobody sees.
    PixelBudget pixels;
    // Where the browser draws WebGL in software (no usable GPU: a blocklisted driver, a headless
    // browser) every pixel is the CPU's work, and a 2x phone-sized canvas takes five times as
    // long a frame as a 1x one: one pixel per CSS pixel at most, and about a phone screen's
    // worth in all. It holds from the first frame, so the loading screen is no slower either.
    PixelBudget softwarePixels{1.0, 480.0 * 960.0};
};

class WebHost {
public:
    static Result<std::unique_ptr<WebHost>> Open(const WebHostOptions& options = {});
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    InputQueue& input() { return queue; }
    GLRenderer& renderer() { return *glRenderer; }
    int width() const { return drawableWidth; }
    int height() const { return drawableHeight; }
    // Drawn pixels per CSS pixel, after the cap.
    float pixelScale() const { return scale; }
    // Whether the browser draws WebGL in software (the smaller pixel budget applies).
    bool softwareRendering() const { return software; }
    // Frames run so far.
    int frames() const { return framesTimed; }

    // One frame: the canvas size, this frame's input, Engine::Tick(realSeconds) (which renders),
    // then `afterFrame` (sound, saves).
    void Frame(float realSeconds);
    // While `loading` answers true (the app's start-up stepping through its loads, one step a
    // frame), each animation frame first runs the game's frames undrawn for a few milliseconds
    // and then draws the last one: a loading step costs a millisecond or two, a drawn frame
    // far more (a hundred where the browser draws WebGL in software), so the steps follow the
    // work and not the drawing. The loading display is still drawn on every animation frame.
    void SetLoading(std::function<bool()> loading);
    // Frames on the browser's animation frames from now on (none while the page is hidden).
    // Returns at once; the page keeps the game running.
    void Run(std::function<void()> afterFrame = {});
    // Milliseconds the last (up to 120) frames took to run on average: the game's own work on
    // the page's thread, not the wait for the next animation frame.
    double averageFrameMilliseconds() const;

    // While an XR session runs its frames drive the game (a phone stops the page's own frames
    // for it): each one draws into the session's framebuffer (a number of the GL library's
    // table; 0 is the canvas) of `width` x `height` pixels, which the screen then measures.
    void SetXrFrames(bool on);
    void XrFrame(double time, int framebuffer, int width, int height);
    bool xrFrames() const { return xrDriving; }

    // The browser's events, from the html5 callbacks.
    void OnTouch(int type, const void* touchEvent);
    void OnMouse(int type, const void* mouseEvent);
    void OnWheel(const void* wheelEvent);
    bool OnKey(int type, const void* keyEvent);
    void OnVisibility(bool hidden);
    void OnFocus(bool focused);
    static bool OnAnimationFrame(double time, void* host);

private:
    double FrameSeconds(double time);
    WebHost() = default;
    void UpdateSize();
    Vector2 ToScreen(double cssX, double cssY) const;

    WebHostOptions opts;
    int context = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    std::unique_ptr<GLRenderer> glRenderer;
    InputQueue queue;
    int drawableWidth = 0, drawableHeight = 0;
    double cssWidth = 0.0, cssHeight = 0.0, devicePixelRatio = 0.0;
    float scale = 1.0f;
    PixelBudget budget;
    bool software = false;
    bool hidden = false;
    double lastFrameTime = -1.0;
    bool xrDriving = false;
    int xrWidth = 0, xrHeight = 0;
    bool sizedForXr = false;
    double frameMs[120] = {};
    int framesTimed = 0;
    std::function<void()> afterEachFrame;
    std::function<bool()> loadingNow;
    FingerSlots fingers;
};
