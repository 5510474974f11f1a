// The game in a browser page: the data folder read in from IndexedDB first, then the WebGL2
// host, sound on the first touch, the cloud at the page's own origin, and the start screen (or
// the level named by "?level=ID", for developers; "?pixels=N" caps the canvas's pixels). main
// returns at once; the browser's animation frames run the game from then on.
// The JavaScript in EM_JS/EM_ASM bodies is not C++: the formatter leaves this file as written.
// clang-format off
#include "app/DemoScene.h"
#include "app/GameScenes.h"
#include "app/WebProbe.h"
#include "data/startup/StartUpController.h"
#include "platform/content/AppDataFolder.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/host/web/WebAudio.h"
#include "platform/host/web/WebHost.h"
#include "platform/host/web/WebSaves.h"
#include "platform/host/web/WebXrAr.h"
#include "platform/render/Camera.h"
#include "platform/render/Overlay.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/UI.h"
#include "play/PlayerInput.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
// The page's files: the player's folder on IndexedDB, the game's data and content packed with
// the build (read-only, in memory).
const char* const saveFolder = "/save";
const char* const dataFolder = "/data";
const char* const contentFolder = "/content";

std::unique_ptr<WebHost> host;

// The page's origin (which 0), or a query parameter: 1 "level", 2 "pixels".
EM_JS(int, web_page_text, (int which, char* out, int size), {
    var v = which === 0 ? location.origin : new URLSearchParams(location.search).get(which === 1 ? 'level' : 'pixels');
    if (!v) return 0;
    stringToUTF8(v, out, size);
    return 1;
});

std::string PageText(int which)
{
    char text[256] = {0};
    return web_page_text(which, text, sizeof text) ? std::string(text) : std::string();
}

// Tells the page that the game runs (it hides its loading note) or that it cannot.
EM_JS(void, web_page_status, (const char* error), {
    if (typeof Module['onGameStatus'] === 'function') Module['onGameStatus'](error ? UTF8ToString(error) : "");
});

void LoadFirstScene(const std::string& level)
{
    // The backend that served the page answers the game's calls too: one origin, no
    // cross-origin set-up. The settings' own rules still apply (no session over plain http to
    // another machine): where they refuse the address the game plays offline.
    const std::string origin = PageText(0);
    std::vector<std::string> cloudArgs;
    if (!origin.empty())
        cloudArgs = {"--backend-url", origin};
    GameScenes::Register(cloudArgs);
    // A page has to show its start screen quickly: the login and the cloud refresh go on
    // behind it (what they bring merges in when it arrives).
    StartUpController::cloudBehindStartScreen = true;
    DemoScene::Register(DemoScene::PlanetOfLevel(level));
    if (!level.empty()) {
        std::string error;
        {
            LogCapture quiet;  // a missing level is reported once, below
            error = SceneManager::LoadSceneAsync(level)->error;
        }
        if (error.empty())
            return;
        Log::Warning("cubehoard: no level \"" + level + "\" here (" + error + "); showing the start screen");
    }
    const std::string first = GameScenes::FirstScene();
    SceneManager::LoadScene(!first.empty() && SceneManager::HasScene(first) ? first : DemoScene::name);
}

void Start()
{
    DataFolder::SetPath(saveFolder);
    AppDataFolder::SetPath(dataFolder);
    setenv("CUBEHOARD_CONTENT_DIR", contentFolder, 1);

    // "?pixels=N" lowers the drawn-pixel budget: a slow device, or a software-rendering test browser.
    WebHostOptions options;
    if (const int pixels = std::atoi(PageText(2).c_str()); pixels >= 64 * 64) {
        options.pixels.maxPixels = std::min(options.pixels.maxPixels, static_cast<double>(pixels));
        options.softwarePixels.maxPixels = std::min(options.softwarePixels.maxPixels, static_cast<double>(pixels));
    }
    auto opened = WebHost::Open(options);
    if (!opened) {
        Log::Error(opened.error());
        web_page_status(opened.error().c_str());
        return;
    }
    host = std::move(*opened);
    UI::SetScreenRayProvider([](const Vector2& screen, Vector3& origin, Vector3& direction) {
        const Camera* cam = Camera::Main();
        if (cam == nullptr)
            return false;
        const Ray ray = cam->ScreenPointToRay(screen);
        origin = ray.origin;
        direction = ray.direction;
        return true;
    });
    Overlay::SetSource([] {
        static UIDrawList list;
        UI::BuildDrawList(list);
        return &list;
    });
    // Phone AR where the browser has WebXR at all: whether it offers AR sessions is asked when
    // the player presses the AR button. A session the browser ends takes the level out of AR.
    if (WebXrAr::BrowserHasXr()) {
        auto ar = std::make_shared<WebXrAr>(*host);
        ar->onSessionLost = [] {
            if (PlayerInput* input = PlayerInput::instance.Get(); input != nullptr && input->ArActive())
                input->ToggleAr(nullptr, nullptr);
        };
        ArPlatform::current = ar;
    }
    WebAudio::Install();
    WebProbe::Install(*host);
    LoadFirstScene(PageText(1));
    // The start-up's loading steps wait a frame each: they run undrawn between the pictures
    // of the loading display, so the start screen comes when the loading is done.
    host->SetLoading([] {
        const StartUpController* startUp = StartUpController::instance.Get();
        return startUp != nullptr && !startUp->Finished();
    });
    host->Run([] { WebAudio::Pump(); });
    web_page_status(nullptr);
}
} // namespace

int main()
{
    WebSaves::Mount(saveFolder, Start);
    return 0;
}
// clang-format on
