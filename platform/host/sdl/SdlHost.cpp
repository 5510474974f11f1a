// SdlHost: window and context creation, event translation and the real-time loop.
#include "platform/host/sdl/SdlHost.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/host/sdl/Screenshot.h"
#include "platform/services/AppLifecycle.h"
#include "platform/services/Device.h"
#include "platform/time/Time.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>

namespace {
// Opens an SDL window with a GL context and drives the game in real time. Open sets up SDL, the
// window, the context and the renderer in that order, and the destructor takes them down in
// reverse. Each Frame drains SDL's events, applies the input they queued, ticks the engine and
// swaps buffers; Run repeats this and measures the time passed to the next frame. The window and
// drawable sizes that UpdateSize stores are shared by the pointer conversion and the screenshots,
// so they must follow every resize.
SDL_Window* Win(void* w) { return static_cast<SDL_Window*>(w); }

// Letters and digits map by offset, so SDLK_c becomes KeyCode::A + 2; this needs KeyCode to keep A
// to Z and Alpha0 to Alpha9 consecutive. Other keys give None, which PollEvents drops.
KeyCode MapKey(SDL_Keycode k)
{
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_F1: return KeyCode::F1;
    case SDLK_F2: return KeyCode::F2;
    case SDLK_F3: return KeyCode::F3;
    case SDLK_F4: return KeyCode::F4;
    default: return KeyCode::None;
    }
}

// SDL counts middle before right, while the game has right as 1 and middle as 2. Extra buttons
// give -1 and are ignored.
int MouseButtonIndex(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

// Tries one context kind; leaves the window null on failure.
bool TryCreate(const WindowOptions& o, bool es, SDL_Window*& window, SDL_GLContext& context)
{
    // A second attempt must not inherit settings from the first. The attributes have to be set
    // before the window is created, because SDL picks its pixel format from them.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr)
        return false;
    context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        // The window was made for this context kind, so the next attempt needs a new one.
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    return true;
}
}  // namespace

Result<std::unique_ptr<SdlHost>> SdlHost::Open(const WindowOptions& options)
{
    // Touches arrive as touches; SDL's imitation mouse events from them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return Error{std::string("window: SDL cannot start video: ") + SDL_GetError()};
    std::unique_ptr<SdlHost> host(new SdlHost());
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // CUBEHOARD_GL=core skips the ES attempt (a desktop driver without ES support).
    const char* force = std::getenv("CUBEHOARD_GL");
    const bool tryEs = force == nullptr || std::strcmp(force, "core") != 0;
    // True only when an ES context was really created; if ES was skipped or failed, the core
    // profile is tried next.
    bool es = tryEs && TryCreate(options, true, window, context);
    if (!es && !TryCreate(options, false, window, context)) {
        // SDL_GetError points into SDL's own storage, so the text is copied before SDL shuts down.
        std::string error = SDL_GetError();
        SDL_Quit();
        return Error{"window: no OpenGL ES 3 or GL 3.3 context: " + error};
    }
    // The host takes the handles before the renderer is created, so if that fails, the early
    // return destroys the host and with it the context and window.
    host->window = window;
    host->context = context;
    host->esContext = es;
    // SDL returns 0 when the interval was accepted. A refusal is not an error: Run then paces
    // frames by the clock.
    host->vsyncOn = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (options.vsync && !host->vsyncOn)
        Log::Info("window: no vsync here; frames are paced by the clock");
    auto renderer = GLRenderer::Create(reinterpret_cast<gl::Loader>(&SDL_GL_GetProcAddress), es);
    if (!renderer)
        return renderer.TakeError();
    host->glRenderer = std::move(*renderer);
    host->glRenderer->InstallSystem();
    Log::Info("window: " + host->glRenderer->Describe());
    host->UpdateSize();
    Input::touchSupported = SDL_GetNumTouchDevices() > 0;
    Device::SetOpenUrlHandler([](const std::string& url) { SDL_OpenURL(url.c_str()); });
    return host;
}

// The renderer goes first, while its context still exists. The null checks cover a host that was
// given no window or context.
SdlHost::~SdlHost()
{
    glRenderer.reset();
    if (context != nullptr)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    if (window != nullptr)
        SDL_DestroyWindow(Win(window));
    Device::SetOpenUrlHandler(nullptr);
    SDL_Quit();
}

// On a high-DPI display the two sizes differ: the drawable is in pixels, while mouse events come
// in window points.
void SdlHost::UpdateSize()
{
    SDL_GL_GetDrawableSize(Win(window), &drawableWidth, &drawableHeight);
    SDL_GetWindowSize(Win(window), &windowWidth, &windowHeight);
    Screen::SetSize(drawableWidth, drawableHeight);
}

void SdlHost::PollEvents()
{
    // Window points (top-left origin) to drawable pixels (bottom-left origin).
    auto toScreen = [this](int x, int y) {
        // With a 540x960 window and a 1080x1920 drawable both factors are 2, so the point (100,
        // 200) becomes (200, 1520). A zero window size falls back to 1 rather than dividing by it.
        const float sx = windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.0f;
        const float sy = windowHeight > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight) : 1.0f;
        return Vector2(static_cast<float>(x) * sx, static_cast<float>(drawableHeight) - static_cast<float>(y) * sy);
    };
    auto fingerToScreen = [this](float x, float y) {
        // SDL gives finger positions as fractions of the window from its top left, so they need
        // only the drawable size: (0.25, 0.25) on 1080x1920 is (270, 1440).
        return Vector2(x * static_cast<float>(drawableWidth), (1.0f - y) * static_cast<float>(drawableHeight));
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            // Run tests this between frames, so the current frame still completes.
            quit = true;
            AppLifecycle::quitRequested.Invoke();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            if (!paused) {
                paused = true;
                AppLifecycle::pause.Invoke(true);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED: AppLifecycle::focus.Invoke(true); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: AppLifecycle::focus.Invoke(false); break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                // Several events can report the same change, such as minimised and hidden; the
                // flag lets listeners hear of it once.
                if (!paused) {
                    paused = true;
                    AppLifecycle::pause.Invoke(true);
                }
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
                // Exposed events also come for ordinary redraws, so they count as a resume only
                // after a pause.
                if (paused) {
                    paused = false;
                    AppLifecycle::pause.Invoke(false);
                }
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED: UpdateSize(); break;
            default: break;
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                queue.MouseMove(toScreen(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID) {
                const int b = MouseButtonIndex(e.button.button);
                if (b >= 0)
                    queue.MouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, toScreen(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID)
                queue.Scroll(Vector2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is dropped, so a key held down stays one press.
            if (e.key.repeat == 0) {
                const KeyCode k = MapKey(e.key.keysym.sym);
                if (k != KeyCode::None)
                    queue.Key(k, e.type == SDL_KEYDOWN);
            }
            break;
        case SDL_FINGERDOWN:
            queue.TouchDown(fingers.Press(static_cast<long long>(e.tfinger.fingerId)), fingerToScreen(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION: {
            const int id = fingers.Find(static_cast<long long>(e.tfinger.fingerId));
            // A finger whose press was not seen has no slot, and its movement is ignored.
            if (id >= 0)
                queue.TouchMove(id, fingerToScreen(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            // The number is free at once, so a new finger in the same batch can get it. InputQueue
            // will not apply that finger's press in the same frame as this lift, so the two
            // touches stay apart.
            const int id = fingers.Release(static_cast<long long>(e.tfinger.fingerId));
            if (id >= 0)
                queue.TouchUp(id, fingerToScreen(e.tfinger.x, e.tfinger.y));
            break;
        }
        default: break;
        }
    }
}

void SdlHost::Frame(float realSeconds, const std::function<void()>& beforeSwap)
{
    PollEvents();
    queue.ApplyFrame();
    Engine::Tick(realSeconds);
    if (beforeSwap)
        beforeSwap();
    SDL_GL_SwapWindow(Win(window));
}

bool SdlHost::quitRequested() const { return quit || Device::QuitRequested(); }

void SdlHost::Run()
{
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // No frame has been measured yet, so the first one is given a nominal length.
    float dt = 1.0f / 60.0f;
    while (!quitRequested()) {
        const Uint64 start = SDL_GetPerformanceCounter();
        Frame(dt);
        // The game's frame-rate cap when it sets one; otherwise vsync paces the loop, or, where
        // there is none, 60 frames a second so an idle game does not spin a core.
        const double budget = Time::targetFrameRate > 0 ? 1.0 / Time::targetFrameRate : (vsyncOn ? 0.0 : 1.0 / 60.0);
        // Includes any wait for vsync inside the swap. With a target of 30 the budget is 33.3 ms,
        // so a frame that took 10 ms sleeps for 23 ms, the fraction being cut off.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
        if (spent < budget)
            SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
        const Uint64 now = SDL_GetPerformanceCounter();
        // Measured from the previous reading, so the sleep counts too and no time is lost between
        // frames.
        dt = static_cast<float>(static_cast<double>(now - last) / frequency);
        last = now;
    }
}

// The pixels are read at the stored drawable size and passed on bottom row first, the order
// WritePng expects.
Result<void> SdlHost::SaveScreenshot(const std::string& path)
{
    return Screenshot::WritePng(path, drawableWidth, drawableHeight, glRenderer->ReadPixels(drawableWidth, drawableHeight));
}
