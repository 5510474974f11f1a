// WebProbe: answers the queries "scene", "element NAME", "tile SIZE FACE,ROW,COL", "level",
// "input" (the gyroscope and the safe area as the game reads them), "texts" (what the screen
// says), "ar" (the phone AR session and the planet's placement), "frame"; screen points in CSS
// pixels from the canvas's top left, as the page's events use.
// The JavaScript in EM_JS/EM_ASM bodies is not C++: the formatter leaves this file as written.
// clang-format off
#include "app/WebProbe.h"

#include "levels/LevelParser.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/host/web/WebAudio.h"
#include "platform/host/web/WebHost.h"
#include "platform/host/web/WebSaves.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/services/ArPlatform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "play/CharacterMovement.h"
#include "play/CubeMotion.h"
#include "play/GameController.h"
#include "play/Player.h"
#include "play/PlayerInput.h"
#include "play/TilePlaces.h"
#include "ui/WinPanel.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <string>

namespace {
WebHost* probed = nullptr;
char query[512];
std::string answer;

EM_JS(void, web_probe_install, (char* buffer, int size), {
    Module['probe'] = function(q) {
        stringToUTF8(String(q), buffer, size);
        return JSON.parse(UTF8ToString(_web_probe()));
    };
});

nlohmann::json Point(const Vector2& screen)
{
    const float s = probed->pixelScale();
    return {{"x", screen.x / s}, {"y", (static_cast<float>(probed->height()) - screen.y) / s}};
}

GameObject* FindActive(const std::string& name)
{
    GameObject* found = nullptr;
    for (Scene* scene : LoadedScenes()) {
        scene->Visit(false, [&](const GameObject& go) {
            if (go.name == name) {
                found = const_cast<GameObject*>(&go);
                return false;
            }
            return true;
        });
        if (found != nullptr)
            break;
    }
    return found;
}

nlohmann::json Element(const std::string& name)
{
    GameObject* go = FindActive(name);
    const auto* rt = go != nullptr ? dynamic_cast<const RectTransform*>(&go->transform()) : nullptr;
    if (rt == nullptr)
        return {{"found", false}};
    const Rect r = rt->WorldRect();
    const Vector2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    const bool on = centre.x >= 0.0f && centre.y >= 0.0f && centre.x < static_cast<float>(Screen::width) &&
                    centre.y < static_cast<float>(Screen::height);
    const Button* button = go->GetComponent<Button>();
    nlohmann::json j = Point(centre);
    // The edges too, in the same CSS pixels (top and bottom from the canvas's top).
    const nlohmann::json low = Point(Vector2(r.x, r.y)), high = Point(Vector2(r.x + r.width, r.y + r.height));
    j["left"] = low["x"];
    j["right"] = high["x"];
    j["top"] = high["y"];
    j["bottom"] = low["y"];
    j["found"] = true;
    j["onScreen"] = on;
    j["interactable"] = button == nullptr || button->interactable;
    return j;
}

nlohmann::json Tile(int size, const std::string& place)
{
    const std::optional<TileRef> tile = LevelParser::ParseTileRef(place);
    const CubeMotion* cube = CubeMotion::instance.Get();
    const Camera* cam = Camera::Main();
    GameObject* face = tile && cube != nullptr ? TilePlaces::FaceAt(*tile, cube->transform(), size) : nullptr;
    if (face == nullptr || cam == nullptr)
        return {{"found", false}};
    nlohmann::json j = Point(Vector2(cam->WorldToScreenPoint(face->transform().position())));
    j["found"] = true;
    return j;
}

// The level's win panel is on the screen with its win header.
bool WinPanelShowing()
{
    const WinPanel* win = WinPanel::instance.Get();
    return win != nullptr && win->gameObject().activeInHierarchy() && win->topBarWin.Get() != nullptr &&
           win->topBarWin.Get()->activeSelf();
}

nlohmann::json Level(int size)
{
    const GameController* gc = GameController::instance.Get();
    const CubeMotion* cube = CubeMotion::instance.Get();
    const Player* player = Player::basePlayer.Get();
    const CharacterMovement* move = player != nullptr ? player->GetComponent<CharacterMovement>() : nullptr;
    nlohmann::json j = {{"playing", gc != nullptr && !gc->stop},
                        {"won", gc != nullptr && gc->won},
                        {"twists", gc != nullptr ? gc->twistsUsed : 0},
                        {"rotating", cube != nullptr && cube->IsCubeRotating()},
                        {"walking", move != nullptr && move->IsPlayerInMove()},
                        {"boarding", move != nullptr && move->endAnimation},
                        {"winShown", WinPanelShowing()}};
    // The tile under the astronaut, for a walk a star on the way cut short.
    const Transform* walk = player != nullptr ? player->transform().parent() : nullptr;
    const Transform* face = walk != nullptr ? walk->parent() : nullptr;
    if (face != nullptr && cube != nullptr && size > 0)
        if (const auto at = TilePlaces::PlaceOfLocal(cube->transform().InverseTransformPoint(face->position()), size))
            j["astronaut"] = TileRefText(*at);
    return j;
}

nlohmann::json Position(const Vector3& v) { return {v.x, v.y, v.z}; }

// The phone AR as the game runs it: the platform's state, the level's AR mode and placement,
// where the planet and the camera the player looks through are.
nlohmann::json ArState()
{
    const ArPlatform* platform = ArPlatform::current.get();
    const PlayerInput* input = PlayerInput::instance.Get();
    const Camera* cam = Camera::Main();
    nlohmann::json j = {{"platform", platform != nullptr},
                        {"state", platform != nullptr ? static_cast<int>(platform->State()) : -1},
                        {"session", platform != nullptr && platform->SessionEnabled()},
                        {"on", input != nullptr && input->ArActive()},
                        {"placing", input != nullptr && input->ArPlacing},
                        {"surface", input != nullptr && input->placementPoseIsValid}};
    if (cam != nullptr) {
        j["camera"] = Position(cam->transform().position());
        j["cameraForward"] = Position(cam->transform().forward());
        j["cameraName"] = cam->gameObject().name;
        j["fieldOfView"] = cam->fieldOfView;
    }
    if (input != nullptr)
        if (const GameObject* cube = input->baseCube.Get()) {
            j["planet"] = Position(cube->transform().position());
            j["planetShown"] = cube->activeInHierarchy();
        }
    return j;
}

nlohmann::json Answer(const std::string& q)
{
    const size_t space = q.find(' ');
    const std::string verb = q.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : q.substr(space + 1);
    if (verb == "scene")
        return {{"scene", SceneManager::GetActiveScene().name()}};
    if (verb == "element")
        return Element(rest);
    if (verb == "tile") {
        const size_t gap = rest.find(' ');
        return Tile(std::atoi(rest.c_str()), gap == std::string::npos ? "" : rest.substr(gap + 1));
    }
    if (verb == "level")
        return Level(std::atoi(rest.c_str()));
    if (verb == "texts") {
        // Every text the player can see, in the order the scenes hold them.
        nlohmann::json texts = nlohmann::json::array();
        for (Scene* scene : LoadedScenes())
            scene->Visit(false, [&texts](const GameObject& go) {
                if (const Text* t = go.GetComponent<Text>(); t != nullptr && t->enabled() && !t->text.empty())
                    texts.push_back(t->text);
                return true;
            });
        return texts;
    }
    if (verb == "ar")
        return ArState();
    if (verb == "input") {
        // The safe area as insets from the canvas's edges, in CSS pixels.
        const float s = probed->pixelScale();
        const Rect a = Screen::safeArea;
        return {{"gyro", {Input::gyroRotationRate.x, Input::gyroRotationRate.y, Input::gyroRotationRate.z}},
                {"safeArea",
                 {{"top", (static_cast<float>(Screen::height) - a.y - a.height) / s},
                  {"right", (static_cast<float>(Screen::width) - a.x - a.width) / s},
                  {"bottom", a.y / s},
                  {"left", a.x / s}}}};
    }
    if (verb == "frame")
        return {{"ms", probed->averageFrameMilliseconds()},
                {"width", probed->width()},
                {"height", probed->height()},
                {"scale", probed->pixelScale()},
                {"software", probed->softwareRendering()},
                {"frames", probed->frames()},
                {"audioRate", WebAudio::sampleRate()},
                {"flushes", WebSaves::flushes()}};
    return {{"error", "unknown query: " + q}};
}
} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* web_probe()
{
    answer = probed != nullptr ? Answer(query).dump() : std::string("{\"error\":\"no game\"}");
    return answer.c_str();
}

namespace WebProbe {
void Install(WebHost& host)
{
    probed = &host;
    web_probe_install(query, sizeof query);
}
} // namespace WebProbe
// clang-format on
