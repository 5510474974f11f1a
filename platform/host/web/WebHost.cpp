// WebHost: the WebGL2 context, the page's events and the animation-frame loop.
// The JavaScript in EM_JS/EM_ASM bodies is not C++: the formatter leaves this file as written.
// clang-format off
#include "platform/host/web/WebHost.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/AppLifecycle.h"
#include "platform/input/Input.h"
#include "platform/services/Device.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// The canvas's CSS safe-area insets (notches, rounded corners, the home bar): top, right,
// bottom, left in CSS pixels, measured by a probe element the page keeps padded by env().
EM_JS(void, web_safe_area_insets, (double* out), {
    var probe = document.getElementById('safe-area');
    var s = probe ? getComputedStyle(probe) : null;
    var px = function(v) { return s ? (parseFloat(s[v]) || 0) : 0; };
    HEAPF64[(out >> 3) + 0] = px('paddingTop');
    HEAPF64[(out >> 3) + 1] = px('paddingRight');
    HEAPF64[(out >> 3) + 2] = px('paddingBottom');
    HEAPF64[(out >> 3) + 3] = px('paddingLeft');
});

// Links leave the game in a new tab; the opener is cut so the page cannot reach back.
EM_JS(void, web_open_url, (const char* url), {
    var w = window.open(UTF8ToString(url), '_blank', 'noopener');
    if (w) w.opener = null;
});

// The current WebGL context's renderer, unmasked where the browser allows it (the masked name is
// only "WebKit WebGL").
EM_JS(void, web_webgl_renderer, (char* out, int size), {
    var gl = GL.currentContext ? GL.currentContext.GLctx : null;
    var name = "";
    if (gl) {
        var info = gl.getExtension('WEBGL_debug_renderer_info');
        name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || "");
    }
    stringToUTF8(name, out, size);
});

// A touch device reports a coarse pointer; its CSS pixel is about 1/160 inch, a desktop's 1/96.
EM_JS(int, web_coarse_pointer, (), { return matchMedia('(pointer: coarse)').matches ? 1 : 0; });

// Gyroscope rates need a permission on iOS, asked for inside a tap; elsewhere they simply come.
EM_JS(void, web_ask_motion_permission, (), {
    var D = window.DeviceMotionEvent;
    if (!D || typeof D.requestPermission !== 'function') return;
    var ask = function() {
        window.removeEventListener('touchend', ask, true);
        D.requestPermission().catch(function() {});
    };
    window.addEventListener('touchend', ask, true);
});

// The renderer's entry points are the linked WebGL2 functions themselves: no look-up table of
// every GL function is pulled into the build.
void* GlFunction(const char* name)
{
#define CUBEHOARD_GL_MATCH(fn)                  \
    if (std::strcmp(name, "gl" #fn) == 0)       \
        return reinterpret_cast<void*>(&::gl##fn);
    CUBEHOARD_GL_FUNCTIONS(CUBEHOARD_GL_MATCH)
#undef CUBEHOARD_GL_MATCH
    return nullptr;
}

KeyCode MapKey(const char* key, const char* code)
{
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code[3] - 'A'));
    if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == '\0')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (code[5] - '0'));
    struct Named {
        const char* key;
        KeyCode code;
    };
    static const Named named[] = {
        {"Escape", KeyCode::Escape},        {" ", KeyCode::Space},          {"Enter", KeyCode::Return},
        {"Backspace", KeyCode::Backspace},  {"Tab", KeyCode::Tab},          {"ArrowLeft", KeyCode::LeftArrow},
        {"ArrowRight", KeyCode::RightArrow}, {"ArrowUp", KeyCode::UpArrow}, {"ArrowDown", KeyCode::DownArrow},
        {"F1", KeyCode::F1},                {"F2", KeyCode::F2},            {"F3", KeyCode::F3},
        {"F4", KeyCode::F4},
    };
    for (const Named& n : named)
        if (std::strcmp(key, n.key) == 0)
            return n.code;
    return KeyCode::None;
}

WebHost* Self(void* user) { return static_cast<WebHost*>(user); }

// The page's element that takes the touches during an XR session (WebXR's DOM overlay).
const char* const xrOverlay = "#xr-overlay";

EM_BOOL TouchEvent(int type, const EmscriptenTouchEvent* e, void* user)
{
    Self(user)->OnTouch(type, e);
    return EM_TRUE;  // no scroll, zoom or emulated mouse events
}
EM_BOOL MouseEvent(int type, const EmscriptenMouseEvent* e, void* user)
{
    Self(user)->OnMouse(type, e);
    return EM_TRUE;
}
EM_BOOL WheelEvent(int, const EmscriptenWheelEvent* e, void* user)
{
    Self(user)->OnWheel(e);
    return EM_TRUE;
}
EM_BOOL KeyEvent(int type, const EmscriptenKeyboardEvent* e, void* user) { return Self(user)->OnKey(type, e) ? EM_TRUE : EM_FALSE; }
EM_BOOL VisibilityEvent(int, const EmscriptenVisibilityChangeEvent* e, void* user)
{
    Self(user)->OnVisibility(e->hidden != 0);
    return EM_FALSE;
}
EM_BOOL FocusEvent(int type, const EmscriptenFocusEvent*, void* user)
{
    Self(user)->OnFocus(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}
EM_BOOL MotionEvent(int, const EmscriptenDeviceMotionEvent* e, void*)
{
    // The browser gives degrees per second about the screen's x (alpha), y (beta) and z (gamma)
    // axes, as browsers report them today; the game reads radians per second, as a phone's
    // gyroscope gives them.
    // emscripten 3.1.6 never fills in supportedFields: a missing rate arrives as NaN instead.
    constexpr double toRadians = 3.14159265358979323846 / 180.0;
    if (std::isfinite(e->rotationRateAlpha) && std::isfinite(e->rotationRateBeta) && std::isfinite(e->rotationRateGamma))
        Input::gyroRotationRate = Vector3(static_cast<float>(e->rotationRateAlpha * toRadians),
                                          static_cast<float>(e->rotationRateBeta * toRadians),
                                          static_cast<float>(e->rotationRateGamma * toRadians));
    return EM_FALSE;
}
} // namespace

Result<std::unique_ptr<WebHost>> WebHost::Open(const WebHostOptions& options)
{
    std::unique_ptr<WebHost> host(new WebHost());
    host->opts = options;
    const char* canvas = host->opts.canvas.c_str();

    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    // The renderer blits its sky into the default framebuffer, which WebGL forbids for a
    // multisampled one; the models are flat-shaded and read well without it.
    attributes.antialias = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    // The renderer needs nothing beyond WebGL 2 itself; enabling every extension the browser
    // offers costs a round trip to its GPU process for each.
    attributes.enableExtensionsByDefault = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas, &attributes);
    if (context <= 0)
        return Error{"browser: this browser cannot make a WebGL 2 context (error " + std::to_string(context) + ")"};
    emscripten_webgl_make_context_current(context);
    host->context = context;

    auto renderer = GLRenderer::Create(&GlFunction, true);
    if (!renderer)
        return renderer.TakeError();
    host->glRenderer = std::move(*renderer);
    host->glRenderer->InstallSystem();
    char rendererName[256] = {0};
    web_webgl_renderer(rendererName, sizeof rendererName);
    host->software = SoftwareRenderer(rendererName);
    host->budget = host->opts.pixels;
    if (host->software) {
        host->budget.maxPixelRatio = std::min(host->budget.maxPixelRatio, host->opts.softwarePixels.maxPixelRatio);
        host->budget.maxPixels = std::min(host->budget.maxPixels, host->opts.softwarePixels.maxPixels);
    }
    Log::Info("browser: " + host->glRenderer->Describe() + " (" + rendererName + ")" +
              (host->software ? "; drawn in software, at most one pixel per CSS pixel" : ""));
    host->UpdateSize();

    WebHost* self = host.get();
    // The canvas's touches, and in an XR session those on the page's overlay (the canvas is
    // not shown then).
    for (const char* target : {canvas, xrOverlay}) {
        emscripten_set_touchstart_callback(target, self, EM_TRUE, TouchEvent);
        emscripten_set_touchmove_callback(target, self, EM_TRUE, TouchEvent);
        emscripten_set_touchend_callback(target, self, EM_TRUE, TouchEvent);
        emscripten_set_touchcancel_callback(target, self, EM_TRUE, TouchEvent);
    }
    emscripten_set_mousedown_callback(canvas, self, EM_TRUE, MouseEvent);
    emscripten_set_mousemove_callback(canvas, self, EM_TRUE, MouseEvent);
    // Released outside the canvas (over the browser's own bar) still ends the press.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, MouseEvent);
    emscripten_set_wheel_callback(canvas, self, EM_TRUE, WheelEvent);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, KeyEvent);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, KeyEvent);
    emscripten_set_visibilitychange_callback(self, EM_FALSE, VisibilityEvent);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, FocusEvent);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, FocusEvent);
    emscripten_set_devicemotion_callback(self, EM_FALSE, MotionEvent);
    web_ask_motion_permission();

    Input::touchSupported = web_coarse_pointer() != 0;
    Device::SetOpenUrlHandler([](const std::string& url) { web_open_url(url.c_str()); });
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS)
        host->hidden = visibility.hidden != 0;
    return host;
}

WebHost::~WebHost()
{
    const char* canvas = opts.canvas.c_str();
    for (const char* target : {canvas, xrOverlay}) {
        emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, nullptr);
        emscripten_set_touchmove_callback(target, nullptr, EM_TRUE, nullptr);
        emscripten_set_touchend_callback(target, nullptr, EM_TRUE, nullptr);
        emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, nullptr);
    }
    emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_wheel_callback(canvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_devicemotion_callback(nullptr, EM_FALSE, nullptr);
    glRenderer.reset();
    Device::SetOpenUrlHandler(nullptr);
    if (context > 0)
        emscripten_webgl_destroy_context(context);
}

void WebHost::UpdateSize()
{
    double w = 0.0, h = 0.0;
    emscripten_get_element_css_size(opts.canvas.c_str(), &w, &h);
    if (xrDriving && xrWidth > 0 && xrHeight > 0) {
        // The session's framebuffer has the device's own size; touches still come in CSS pixels.
        if (xrWidth != drawableWidth || xrHeight != drawableHeight || w != cssWidth) {
            cssWidth = w;
            cssHeight = h;
            drawableWidth = xrWidth;
            drawableHeight = xrHeight;
            scale = static_cast<float>(w > 0.0 ? xrWidth / w : 1.0);
            Screen::SetSize(drawableWidth, drawableHeight);
        }
        return;
    }
    const double dpr = emscripten_get_device_pixel_ratio();
    // Checked every frame: a resize, a turn of the phone, a zoom or another monitor all change
    // one of the three, and not all of them fire a resize event.
    if (w == cssWidth && h == cssHeight && dpr == devicePixelRatio && drawableWidth > 0 && !sizedForXr)
        return;
    sizedForXr = false;
    cssWidth = w;
    cssHeight = h;
    devicePixelRatio = dpr;
    const double s = CanvasScale(w, h, dpr, budget);
    scale = static_cast<float>(s);
    drawableWidth = std::max(1, static_cast<int>(std::lround(w * s)));
    drawableHeight = std::max(1, static_cast<int>(std::lround(h * s)));
    emscripten_set_canvas_element_size(opts.canvas.c_str(), drawableWidth, drawableHeight);
    Screen::SetSize(drawableWidth, drawableHeight);
    Screen::dpi = static_cast<float>((Input::touchSupported ? 160.0 : 96.0) * s);

    double insets[4] = {0, 0, 0, 0};  // top, right, bottom, left
    web_safe_area_insets(insets);
    const float top = static_cast<float>(insets[0] * s), right = static_cast<float>(insets[1] * s);
    const float bottom = static_cast<float>(insets[2] * s), left = static_cast<float>(insets[3] * s);
    Screen::safeArea = {left, bottom, std::max(0.0f, static_cast<float>(drawableWidth) - left - right),
                        std::max(0.0f, static_cast<float>(drawableHeight) - top - bottom)};
}

Vector2 WebHost::ToScreen(double cssX, double cssY) const
{
    // CSS pixels from the canvas's top left to drawn pixels from its bottom left.
    return Vector2(static_cast<float>(cssX * scale), static_cast<float>(drawableHeight) - static_cast<float>(cssY * scale));
}

void WebHost::OnTouch(int type, const void* touchEvent)
{
    const auto* e = static_cast<const EmscriptenTouchEvent*>(touchEvent);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged)
            continue;
        const Vector2 at = ToScreen(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
        switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART: queue.TouchDown(fingers.Press(t.identifier), at); break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE:
            if (const int id = fingers.Find(t.identifier); id >= 0)
                queue.TouchMove(id, at);
            break;
        default:
            if (const int id = fingers.Release(t.identifier); id >= 0)
                queue.TouchUp(id, at, type == EMSCRIPTEN_EVENT_TOUCHCANCEL);
            break;
        }
    }
}

void WebHost::OnMouse(int type, const void* mouseEvent)
{
    const auto* e = static_cast<const EmscriptenMouseEvent*>(mouseEvent);
    const Vector2 at = ToScreen(static_cast<double>(e->targetX), static_cast<double>(e->targetY));
    // The browser's buttons: 0 left, 1 middle, 2 right; the game's: 0 left, 1 right, 2 middle.
    const int button = e->button == 0 ? 0 : e->button == 2 ? 1 : e->button == 1 ? 2 : -1;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
        queue.MouseMove(at);
    else if (button >= 0)
        queue.MouseButton(button, type == EMSCRIPTEN_EVENT_MOUSEDOWN, at);
}

void WebHost::OnWheel(const void* wheelEvent)
{
    const auto* e = static_cast<const EmscriptenWheelEvent*>(wheelEvent);
    // Lines or pages to the desktop's notches: one notch is about three lines or 100 pixels.
    const double unit = e->deltaMode == DOM_DELTA_PIXEL ? 1.0 / 100.0 : e->deltaMode == DOM_DELTA_LINE ? 1.0 / 3.0 : 1.0;
    queue.Scroll(Vector2(static_cast<float>(-e->deltaX * unit), static_cast<float>(-e->deltaY * unit)));
}

bool WebHost::OnKey(int type, const void* keyEvent)
{
    const auto* e = static_cast<const EmscriptenKeyboardEvent*>(keyEvent);
    if (e->ctrlKey || e->metaKey || e->altKey)
        return false;  // the browser's shortcuts stay the browser's
    const KeyCode key = MapKey(e->key, e->code);
    if (key == KeyCode::None)
        return false;
    if (!e->repeat)
        queue.Key(key, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return true;
}

void WebHost::OnVisibility(bool nowHidden)
{
    if (nowHidden == hidden)
        return;
    hidden = nowHidden;
    AppLifecycle::pause.Invoke(hidden);
}

void WebHost::OnFocus(bool focused) { AppLifecycle::focus.Invoke(focused); }

void WebHost::SetLoading(std::function<bool()> loading) { loadingNow = std::move(loading); }

void WebHost::Frame(float realSeconds)
{
    // Undrawn frames while loading take half as long as the last animation frame did, and at
    // least 10 ms: within a 60 Hz frame where drawing is cheap, and far more where each picture
    // costs a tenth of a second. Never more than 60 of them at once.
    const double undrawnMilliseconds = std::max(10.0, 500.0 * static_cast<double>(realSeconds));
    constexpr int maxUndrawn = 60;
    const double start = emscripten_get_now();
    UpdateSize();
    float seconds = realSeconds;
    if (loadingNow && !xrDriving && loadingNow()) {
        glRenderer->RemoveSystem();
        double last = start;
        for (int undrawn = 0; undrawn < maxUndrawn && loadingNow() && last - start < undrawnMilliseconds; ++undrawn) {
            queue.ApplyFrame();
            Engine::Tick(seconds);
            // Each frame gets the time it really took: the game's clock keeps the wall clock's pace.
            const double now = emscripten_get_now();
            seconds = static_cast<float>((now - last) / 1000.0);
            last = now;
        }
        glRenderer->InstallSystem();
    }
    queue.ApplyFrame();
    Engine::Tick(seconds);
    if (afterEachFrame)
        afterEachFrame();
    frameMs[framesTimed++ % 120] = emscripten_get_now() - start;
}

double WebHost::averageFrameMilliseconds() const
{
    const int n = std::min(framesTimed, 120);
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += frameMs[i];
    return n > 0 ? sum / n : 0.0;
}

double WebHost::FrameSeconds(double time)
{
    // Animation frames stop while the page is hidden: the first one after that must not play
    // the whole absence at once, so a frame counts at most a tenth of a second.
    const double seconds = lastFrameTime < 0.0 ? 1.0 / 60.0 : (time - lastFrameTime) / 1000.0;
    lastFrameTime = time;
    return std::clamp(seconds, 0.0, 0.1);
}

bool WebHost::OnAnimationFrame(double time, void* user)
{
    WebHost* host = Self(user);
    if (!host->xrDriving)
        host->Frame(static_cast<float>(host->FrameSeconds(time)));
    return !Device::QuitRequested();
}

void WebHost::SetXrFrames(bool on)
{
    if (on == xrDriving)
        return;
    xrDriving = on;
    xrWidth = xrHeight = 0;
    lastFrameTime = -1.0;
    // Back from the session: the canvas's own size again on the next frame.
    sizedForXr = true;
}

void WebHost::XrFrame(double time, int framebuffer, int width, int height)
{
    if (!xrDriving)
        return;
    xrWidth = width;
    xrHeight = height;
    // The renderer draws into whatever framebuffer is bound when the frame begins.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    Frame(static_cast<float>(FrameSeconds(time)));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void WebHost::Run(std::function<void()> afterFrame)
{
    afterEachFrame = std::move(afterFrame);
    emscripten_request_animation_frame_loop(
        [](double time, void* user) -> EM_BOOL { return WebHost::OnAnimationFrame(time, user) ? EM_TRUE : EM_FALSE; }, this);
}
// clang-format on
