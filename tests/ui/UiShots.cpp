// cubehoard-ui-shots: pictures of every screen for looking at them — the menu's pages, a planet's
// map, the selected-level card, and a level's HUD, start card, pause, win, failure and unlock
// panels. Renders through SDL's offscreen driver with a fixed clock, like the game's screenshot
// mode: SDL_VIDEODRIVER=offscreen build/cubehoard-ui-shots OUT.png SCREEN [WxH] [glasses]
// With "glasses" the screen is seen through the desktop's simulated AR glasses: the canvas lies
// on the table and the glasses camera looks down on it.
#include "data/cloud/FriendsPlacement.h"
#include "data/cloud/PictureCache.h"
#include "data/store/SaveManager.h"
#include "mixedreality/T5Toggle.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/render/Overlay.h"
#include "platform/services/simulated/SimulatedGlasses.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/UI.h"
#include "play/GameController.h"
#include "play/LevelBuilder.h"
#include "play/Loader.h"
#include "progression/ExperienceManager.h"
#include "progression/LevelManager.h"
#include "ui/BottomBar.h"
#include "ui/CalloutPanel.h"
#include "ui/LevelPanel.h"
#include "ui/LevelPanelBlock.h"
#include "ui/MenuScene.h"
#include "ui/SelectedLevelPanel.h"
#include "ui/UnlockPanel.h"
#include "ui/WinPanel.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Sanitizer builds: SDL and Mesa keep allocations until the process ends, which the leak checker
// would report at exit and turn a written picture into a failed run.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {
void Progress()
{
    SaveManager::CheckSaves();
    LevelManager::HighestLevel(108);
    for (int id = 101; id <= 107; ++id)
        LevelManager::SetScoreAtLevel(2000 + id % 10 * 3, id, std::vector<bool>{true, id % 2 == 0, id % 3 == 0});
}
// Three friends on level 107 and one on 104, with pictures drawn here (already in the cache, as
// after a first download), so the map shows its avatars without the network.
std::vector<FriendsPlacement>& Friends()
{
    static std::vector<FriendsPlacement> list;
    const Color tones[] = {{0.95f, 0.55f, 0.45f, 1}, {0.45f, 0.75f, 0.95f, 1}, {0.6f, 0.85f, 0.5f, 1}, {0.9f, 0.8f, 0.4f, 1}};
    const int levels[] = {107, 107, 107, 104};
    PictureCache::GetPlayerImageFromCache("");
    for (int i = 0; i < 4; ++i) {
        auto picture = std::make_shared<UITexture>();
        picture->width = picture->height = 32;
        picture->format = UITextureFormat::RGBA8;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // A face: a skin-toned disc on a coloured ground.
                const bool face = (x - 16) * (x - 16) + (y - 14) * (y - 14) < 64 || (y > 22 && std::abs(x - 16) < 11);
                const Color c = face ? Color(0.98f, 0.85f, 0.72f, 1) : tones[i];
                for (float v : {c.r, c.g, c.b, c.a})
                    picture->pixels.push_back(static_cast<uint8_t>(v * 255.0f));
            }
        const std::string url = "https://pictures.example/friend" + std::to_string(i) + ".png";
        PictureCache::AddImageToCache(url, picture);
        FriendsPlacement f;
        f.highestLevel = levels[i];
        f.info.Profile.emplace();
        f.info.Profile->AvatarUrl = url;
        list.push_back(f);
    }
    return list;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: cubehoard-ui-shots OUT.png menu|map|selected|collection|objectives|settings|debug|"
                             "countdown|start|hud|pause|win|fail|unlock [WxH] [glasses]\n");
        return 2;
    }
    const std::string out = argv[1], screen = argv[2];
    int w = 540, h = 960;
    if (argc > 3)
        std::sscanf(argv[3], "%dx%d", &w, &h);
    const bool glasses = argc > 4 && std::string(argv[4]) == "glasses";
    const std::string data = std::filesystem::temp_directory_path() / ("cubehoard-shots-" + screen);
    std::filesystem::remove_all(data);
    DataFolder::SetPath(data);
    auto host = SdlHost::Open({w, h, false, "Cubehoard"});
    if (!host) {
        std::fprintf(stderr, "%s\n", host.error().c_str());
        return 1;
    }
    Overlay::SetSource([] {
        static UIDrawList list;
        UI::BuildDrawList(list);
        return &list;
    });
    Progress();
    MenuScene::Register();
    LevelBuilder::Register();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            (*host)->Frame(1.0f / 60.0f);
    };
    const bool inLevel = screen == "countdown" || screen == "start" || screen == "hud" || screen == "pause" || screen == "win" ||
                         screen == "fail" || screen == "unlock";
    MenuScene::showDeveloperPage = screen == "debug";
    if (glasses) {
        GlassesSdk::current = std::make_shared<SimulatedGlasses>(true);
        T5Toggle::Create();
    }
    SceneManager::LoadScene("Menu");
    frames(2);
    if (inLevel) {
        const MissionData* m = LevelManager::GetMissionDataByLevelId(102);
        Loader::LoadMission("102", m != nullptr ? *m : MissionData{},
                            {.syncOnline = false, .saveGame = true, .showStartPanel = screen == "start"});
        frames(screen == "countdown" ? 20 : 140);
    }
    if (screen == "map" || screen == "selected") {
        static std::vector<FriendsPlacement>& friends = Friends();
        LevelPanelBlock::friendPlacements = [] { return &friends; };
        LevelPanel::Instance()->ShowSelectedPlanet(LevelManager::GetMissionBlockByLevelId(101), 1);
        frames(5);
        if (screen == "selected")
            SelectedLevelPanel::Instance()->ShowLevelPanel(103, *LevelManager::GetMissionDataByLevelId(103));
    }
    const char* pages[] = {"levels", "collection", "objectives", "settings", "debug"};
    for (int i = 1; i < 5; ++i)
        if (screen == pages[i])
            BottomBar::Instance()->SelectButton(i);
    if (screen == "hud")
        if (CalloutPanel* c = CalloutPanel::Instance())
            c->Show("Collect all the stars to open the ship!", 5.0f);
    if (screen == "pause")
        GameController::instance.Get()->ShowPause();
    if (screen == "fail")
        WinPanel::Instance()->ShowFailedPanel(*LevelManager::GetMissionDataByLevelId(102), 40);
    if (screen == "win" || screen == "unlock") {
        const MissionData* m = LevelManager::GetMissionDataByLevelId(102);
        WinPanel::Instance()->ShowWinPanel(1, 1014, 0, {true, true}, {true, true}, m->challenges, 40);
    }
    if (screen == "unlock") {
        ExperienceManager* em = ExperienceManager::Instance.Get();
        UnlockPanel::Instance()->ShowPanel(em->itemsToUnlock[3], nullptr);
        frames(150);
    }
    // The countdown is 1.5 s: the picture catches its first number.
    frames(screen == "win" ? 100 : screen == "countdown" ? 4 : 40);
    int status = 0;
    (*host)->Frame(1.0f / 60.0f, [&] {
        if (auto written = (*host)->SaveScreenshot(out); !written) {
            std::fprintf(stderr, "%s\n", written.error().c_str());
            status = 1;
        }
    });
    Overlay::SetSource(nullptr);
    Engine::Reset();
    GlassesSdk::current.reset();
    host->reset();
    return status;
}
