// cubehoard-web-icons FILE SIZE: the web app's icon, drawn by the game itself: the first
// planet on its starry sky, framed to fill a SIZE x SIZE square (no interface), written as a
// PNG. The web build runs it for the manifest's 192 and 512 pixel icons (SDL_VIDEODRIVER=offscreen
// needs no display).
#include "app/DemoPlanetControl.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/render/Camera.h"
#include "scenery/ShowcasePlanet.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv)
{
    const int size = argc == 3 ? std::atoi(argv[2]) : 0;
    if (size < 16 || size > 4096) {
        std::fprintf(stderr, "usage: cubehoard-web-icons FILE.png SIZE (16 to 4096)\n");
        return 2;
    }
    auto host = SdlHost::Open({size, size, false, "Cubehoard icon"});
    if (!host) {
        std::fprintf(stderr, "cubehoard-web-icons: %s\n", host.error().c_str());
        return 1;
    }
    SceneManager::RegisterScene("Icon", [](Scene&) {
        Camera& cam = ShowcasePlanet::CreateStage(1);
        GameObject& planet = ShowcasePlanet::Create(1).gameObject();
        auto& framing = cam.gameObject().AddComponent<DemoPlanetControl>();
        framing.planet = &planet.transform();
        framing.Update();
    });
    SceneManager::LoadScene("Icon");
    int status = 0;
    const int frames = 8;
    for (int i = 0; i < frames; ++i)
        (*host)->Frame(1.0f / 60.0f, [&] {
            if (i + 1 < frames)
                return;
            if (auto written = (*host)->SaveScreenshot(argv[1]); !written) {
                std::fprintf(stderr, "cubehoard-web-icons: %s\n", written.error().c_str());
                status = 1;
            }
        });
    Engine::Reset();
    host->reset();
    return status;
}
