// Every state the player must tell apart reads by its shape, not only by its colour: each device
// is built on a small planet and drawn in the window (SDL's offscreen driver and Mesa's software
// GL) in one state and then in the other, from a camera that looks at its tile. Before each
// picture every colour is taken away (every surface one grey, every glow one grey, the particles
// off: the sparkles come and go), so what is left to see is the models' shape and their light;
// the picture is turned to greyscale, and the tile's part of the screen must differ between the
// two states in a good share of its pixels. A state told only by a colour (a green glow against a
// red one, a bulb that lights inside its socket) leaves the two pictures alike and fails here.
// The greyscale pictures in the real colours are written beside, for a look.
#include "data/store/SaveManager.h"
#include "levels/LevelParser.h"
#include "mechanics/DeviceBuilders.h"
#include "mechanics/jungle/Portal.h"
#include "mechanics/lava/LavaFlood.h"
#include "mechanics/lava/LavaMechanic.h"
#include "mechanics/steam/CableConnector.h"
#include "mechanics/steam/LaserMovement.h"
#include "mechanics/steam/PowerGenerator.h"
#include "mechanics/steam/WallDeactivate.h"
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/host/sdl/Screenshot.h"
#include "platform/host/sdl/SdlHost.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"
#include "play/LevelReplay.h"
#include "play/Loader.h"
#include "play/StarCollect.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>

// Sanitizer builds: SDL and Mesa keep allocations until the process ends.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

constexpr int W = 480, H = 480;

// A small planet: a cross road on the back face's middle tile (where the devices stand, the camera
// looking at it) with roads on to its neighbours; the astronaut, the ship and the star elsewhere.
std::string PlanetText(const std::string& theme, int id, const std::string& devices)
{
    return R"({"format": 1, "id": )" + std::to_string(id) + R"(, "theme": ")" + theme + R"(", "size": 3,
  "tiles": [
    {"tile": "back,1,1", "shape": "X"}, {"tile": "back,1,0", "shape": "S", "turn": 1},
    {"tile": "back,1,2", "shape": "S", "turn": 1}, {"tile": "back,0,1", "shape": "S"},
    {"tile": "back,2,1", "shape": "S"}, {"tile": "front,1,1", "shape": "X"},
    {"tile": "up,1,1", "shape": "X"}, {"tile": "up,0,1", "shape": "S"}, {"tile": "right,1,1", "shape": "X"}
  ],
  "astronaut": "front,1,1",
  "ship": {"tile": "up,1,1", "flag": "up,0,1"},
  "stars": [{"tile": "right,1,1"}],
  "devices": [)" +
           devices + R"(],
  "solution": {"twists": 0, "optimal": true, "actions": ["walk up,1,1"]}
})";
}

template <typename T>
T* Find()
{
    const std::vector<T*>& all = FindObjectsOfType<T>(true);
    return all.empty() ? nullptr : all.front();
}

// The first object of that name in the level, shown or hidden.
GameObject* Named(const char* name)
{
    GameObject* found = nullptr;
    SceneManager::GetActiveScene().Visit(true, [&](const GameObject& go) {
        if (go.name == name)
            found = const_cast<GameObject*>(&go);
        return found == nullptr;
    });
    return found;
}

void Show(const char* name, bool shown)
{
    if (GameObject* go = Named(name))
        go->SetActive(shown);
    else
        ADD_FAILURE() << "no " << name << " in the level";
}

Animator* AnimatorOf(const char* name)
{
    GameObject* go = Named(name);
    for (Transform* t = go != nullptr ? &go->transform() : nullptr; t != nullptr; t = t->parent())
        if (Animator* a = t->gameObject().GetComponent<Animator>())
            return a;
    ADD_FAILURE() << "no animator on or above " << name;
    return nullptr;
}

void PlayOnly(Portal* portal, ParticleSystem* glow)
{
    ASSERT_NE(portal, nullptr);
    for (ParticleSystem* p : {portal->portalSelection.Get(), portal->portalnotSelectable.Get()})
        if (p != nullptr && p != glow)
            p->Stop(true);
    if (glow != nullptr)
        glow->Play();
}

struct Cue {
    const char* name;  // what the player tells apart
    const char* theme;
    int id;
    const char* devices;
    const char* tile;  // the tile the camera looks at
    const char* look;  // what the player looks at there (the object's models), or "" for the tile
    std::function<void()> first, second;
    float seconds = 1.0f;  // for the change to play out
    friend std::ostream& operator<<(std::ostream& out, const Cue& c) { return out << c.name; }
};

const Cue cues[] = {
    {"StarOrEmptyTile", "moon", 101, "", "right,1,1", "Star", [] { Show("Star", false); }, [] { Show("Star", true); }},
    {"IceIntactOrPlainTile", "ice", 201, R"({"type": "iceTile", "tile": "back,1,1"})", "back,1,1", "IcePlate",
     [] { Show("IcePlate", false); }, [] { Show("IcePlate", true); }},
    {"IceIntactOrCracked", "ice", 201, R"({"type": "iceTile", "tile": "back,1,1"})", "back,1,1", "IcePlate", [] {},
     [] { AnimatorOf("IcePlate")->SetTrigger("Break1"); }},
    {"IceCrackedOrBroken", "ice", 201, R"({"type": "iceTile", "tile": "back,1,1"})", "back,1,1", "IcePlate",
     [] { AnimatorOf("IcePlate")->SetTrigger("Break1"); }, [] { AnimatorOf("IcePlate")->SetTrigger("Break2"); }, 1.5f},
    {"PortalUnlitOrLitWithAWayOut", "jungle", 301, R"({"type": "portal", "tile": "back,1,1"})", "back,1,1", "PortalRing",
     [] { PlayOnly(Find<Portal>(), nullptr); }, [] { PlayOnly(Find<Portal>(), Find<Portal>()->portalSelection.Get()); }},
    {"PortalUnlitOrLitWithNoWayOut", "jungle", 301, R"({"type": "portal", "tile": "back,1,1"})", "back,1,1", "PortalRing",
     [] { PlayOnly(Find<Portal>(), nullptr); }, [] { PlayOnly(Find<Portal>(), Find<Portal>()->portalnotSelectable.Get()); }},
    {"PortalWayOutOrNone", "jungle", 301, R"({"type": "portal", "tile": "back,1,1"})", "back,1,1", "PortalRing",
     [] { PlayOnly(Find<Portal>(), Find<Portal>()->portalSelection.Get()); },
     [] { PlayOnly(Find<Portal>(), Find<Portal>()->portalnotSelectable.Get()); }},
    {"PortalLiveOrWornOut", "jungle", 301, R"({"type": "portal", "tile": "back,1,1"})", "back,1,1", "Portal", [] {},
     [] { Find<Portal>()->Collapse(); }},
    {"FlyTrapDownOrUp", "jungle", 309, R"({"type": "flyTrap", "tile": "back,1,1", "side": "north"})", "back,1,1", "FlyTrapPlant",
     [] {}, [] { AnimatorOf("FlyTrapPlant")->SetTrigger("Show"); }, 2.5f},
    {"SandUpOrDown", "jungle", 307, R"({"type": "sand", "tile": "back,1,1"})", "back,1,1", "Sand", [] {},
     [] { AnimatorOf("SandHeap")->SetBool("Up", false); }},
    {"AcidOrPlainTile", "jungle", 305, R"({"type": "acidTile", "tile": "back,1,1"})", "back,1,1", "Acid",
     [] { Show("Acid", false); }, [] { Show("Acid", true); }},
    {"VolcanoQuietOrErupting", "lava", 401, R"({"type": "volcano", "tile": "back,1,1"})", "back,1,1", "VolcanoModel", [] {},
     [] { Find<LavaMechanic>()->VulcanoActivity(false); }},
    {"TileDryOrFlooded", "lava", 401, R"({"type": "volcano", "tile": "back,1,0"})", "back,1,1", "", [] {},
     [] { Find<LavaMechanic>()->VulcanoActivity(false); }},
    {"AsteroidOrPlainTile", "lava", 404, R"({"type": "asteroidTile", "tile": "back,1,1"})", "back,1,1", "AsteroidRock",
     [] { Show("AsteroidRock", false); }, [] { Show("AsteroidRock", true); }},
    {"GeneratorLampsOffOrOn", "steam", 503,
     R"({"type": "generator", "tile": "back,1,1", "outlets": ["east", "north"], "connectionsRequired": 2})", "back,1,1", "Lamps",
     [] { Find<PowerGenerator>()->AddPowerIndicator(0); }, [] { Find<PowerGenerator>()->AddPowerIndicator(2); }},
    {"CableDeadOrLive", "steam", 505, R"({"type": "cable", "tile": "back,1,1", "ends": ["west", "east"]})", "back,1,1", "Cable",
     [] { Show("CableLit", false); }, [] { Show("CableLit", true); }},
    {"ElevatorDownOrUp", "steam", 503, R"({"type": "elevator", "tile": "back,1,1", "socket": "north"})", "back,1,1", "Platform",
     [] {}, [] { AnimatorOf("Platform")->SetTrigger("TriggerUp"); }},
    {"WhiteWallClosedOrOpen", "steam", 502,
     R"({"type": "whiteWall", "tile": "back,1,1"}, {"type": "floorButton", "tile": "back,1,0"})", "back,1,1", "WhiteWallHolder",
     [] {}, [] { Find<WallDeactivate>()->WallStatus(false); }},
    {"LaserOffOrOn", "steam", 502, R"({"type": "laser", "tile": "back,1,1", "side": "north"})", "back,1,1", "LaserFrame",
     // The bank's own blinking stops first and the beams stand at fixed heights across its range:
     // left running, it would switch a beam within the second the picture waits and move it to a
     // random height, and the two states would be whatever the random timer made them.
     [] {
         LaserMovement& bank = *Find<LaserMovement>();
         bank.StopAllRoutines();
         for (size_t i = 0; i < bank.lasers.size(); ++i) {
             Transform& beam = bank.lasers[i]->transform();
             const float height = static_cast<float>(bank.minHeight) + static_cast<float>(bank.maxHeight - 1 - bank.minHeight) *
                                                                           static_cast<float>(i + 1) /
                                                                           static_cast<float>(bank.lasers.size() + 1);
             beam.localPosition = Vector3(beam.localPosition.x, std::round(height) * bank.heightStep, beam.localPosition.z);
             bank.lasers[i]->SetActive(false);
         }
     },
     [] {
         for (const Ref<GameObject>& beam : Find<LaserMovement>()->lasers)
             beam->SetActive(true);
     }},
};

// The greyscale of an sRGB pixel, 0 to 1, as the eye weighs the channels (back in sRGB).
float Grey(const uint8_t* rgb)
{
    auto linear = [](uint8_t v) {
        const float c = static_cast<float>(v) / 255.0f;
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    const float l = 0.2126f * linear(rgb[0]) + 0.7152f * linear(rgb[1]) + 0.0722f * linear(rgb[2]);
    return l <= 0.0031308f ? l * 12.92f : 1.055f * std::pow(l, 1.0f / 2.4f) - 0.055f;
}

std::vector<float> Greyscale(const std::vector<uint8_t>& rgba)
{
    std::vector<float> grey(rgba.size() / 4);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = Grey(&rgba[i * 4]);
    return grey;
}

void WritePng(const std::string& name, const std::vector<float>& grey)
{
    std::vector<uint8_t> out(grey.size() * 4);
    for (size_t i = 0; i < grey.size(); ++i) {
        out[i * 4] = out[i * 4 + 1] = out[i * 4 + 2] = static_cast<uint8_t>(std::clamp(grey[i], 0.0f, 1.0f) * 255.0f + 0.5f);
        out[i * 4 + 3] = 255;
    }
    (void)Screenshot::WritePng((std::filesystem::temp_directory_path() / ("cubehoard-cue-" + name + ".png")).string(), W, H, out);
}

// Every colour taken away for one picture and given back after it: every surface white and lit
// (glows too), vertex colours white, the particles not drawn.
class Colourless {
public:
    Colourless()
    {
        const Color grey(1.0f, 1.0f, 1.0f, 1.0f);
        for (Renderer* r : FindObjectsOfType<Renderer>(true)) {
            if (dynamic_cast<ParticleSystem*>(r) != nullptr) {
                if (r->enabled()) {
                    hidden.emplace_back(r);
                    r->SetEnabled(false);
                }
                continue;
            }
            for (const MaterialPtr& m : r->sharedMaterials)
                if (m &&
                    materials.emplace(m.get(), Kept{m->GetColor("_Color"), m->GetColor("_EmissionColor"), m->shader}).second) {
                    kept.push_back(m);
                    // A glow is drawn lit like the rest: it is told by its shape, not its light.
                    m->shader = ShaderKind::Lit;
                    m->SetColor("_Color", Color(grey.r, grey.g, grey.b, m->color().a));
                    m->SetColor("_EmissionColor", Color(0.0f, 0.0f, 0.0f, 1.0f));
                }
            if (MeshFilter* f = r->gameObject().GetComponent<MeshFilter>(); f != nullptr && f->sharedMesh)
                if (meshes.emplace(f->sharedMesh.get(), f->sharedMesh->colors).second) {
                    keptMeshes.push_back(f->sharedMesh);
                    f->sharedMesh->SetColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
                    f->sharedMesh->MarkChanged();
                }
        }
    }
    ~Colourless()
    {
        for (const MaterialPtr& m : kept) {
            const Kept& k = materials[m.get()];
            m->SetColor("_Color", k.color);
            m->SetColor("_EmissionColor", k.emission);
            m->shader = k.shader;
        }
        for (const MeshPtr& mesh : keptMeshes) {
            mesh->colors = meshes[mesh.get()];
            mesh->MarkChanged();
        }
        for (const Ref<Renderer>& r : hidden)
            if (Renderer* renderer = r.Get())
                renderer->SetEnabled(true);
    }
    Colourless(const Colourless&) = delete;
    Colourless& operator=(const Colourless&) = delete;

private:
    struct Kept {
        Color color, emission;
        ShaderKind shader;
    };
    std::map<const Material*, Kept> materials;
    std::vector<MaterialPtr> kept;
    std::map<const Mesh*, std::vector<Color>> meshes;
    std::vector<MeshPtr> keptMeshes;
    std::vector<Ref<Renderer>> hidden;
};

class ShapeCuesTest : public support::EngineTest, public ::testing::WithParamInterface<Cue> {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Input::Reset();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        auto opened = SdlHost::Open({W, H, false, "test"});
        if (!opened)
            GTEST_SKIP() << "no GL window here: " << opened.error();
        host = std::move(*opened);
        SaveManager::CheckSaves();
        // The astronaut and the ship hidden behind the planet are not drawn through it here: their
        // silhouettes would lie over the tile looked at.
        SaveManager::SetPref("xray", 0);
        Loader::Reset();
        replay.afterReset = [this] {
            host->renderer().InstallSystem();
            DeviceBuilders::Install();
        };
        replay.runFrame = [this](const ReplayFinger&, float seconds) {
            host->Frame(seconds, [this] {
                if (capture)
                    pixels = host->renderer().ReadPixels(W, H);
            });
        };
    }
    void TearDown() override
    {
        host.reset();
        Input::Reset();
        Loader::Reset();
        EngineTest::TearDown();
    }

    // The camera, held still, looks at the tile from in front of it and 37 degrees over its face,
    // as a corner view of the planet shows a face: heights read, and what lies on the tile too.
    void LookAt(const TileRef& place)
    {
        Camera* cam = LevelReplay::MainCamera();
        ASSERT_NE(cam, nullptr);
        // What moves the camera (its follow, fit and shake, on it or on its rig) stops.
        for (Transform* t = &cam->transform(); t != nullptr; t = t->parent())
            for (Behaviour* b : t->gameObject().GetComponents<Behaviour>())
                if (b != cam)
                    b->SetEnabled(false);
        const GameObject* face = replay.FaceAt(place);
        ASSERT_NE(face, nullptr);
        const Transform& frame = face->transform();
        const Vector3 centre = frame.position();
        cam->transform().SetPosition(centre + frame.up() * 1.5f - frame.forward() * 2.0f);
        cam->transform().LookAt(centre + frame.up() * 0.15f, frame.forward());
    }

    // Where the player looks: the screen box of the look's models as they stand now (with a
    // margin), or of the tile and what stands up to 0.8 over it.
    Rect Region(const TileRef& place, const char* look) const
    {
        const Camera* cam = LevelReplay::MainCamera();
        Vector2 lo(1e9f), hi(-1e9f);
        auto add = [&](const Vector3& world) {
            const Vector3 s = cam->WorldToScreenPoint(world);
            lo = glm::min(lo, Vector2(s.x, s.y));
            hi = glm::max(hi, Vector2(s.x, s.y));
        };
        if (const GameObject* shown = *look != 0 ? Named(look) : nullptr) {
            for (const MeshFilter* f : shown->GetComponentsInChildren<MeshFilter>())
                if (f->sharedMesh)
                    for (const Vector3& v : f->sharedMesh->vertices)
                        add(f->transform().TransformPoint(v));
            lo -= Vector2(6.0f);
            hi += Vector2(6.0f);
        } else {
            const Transform& frame = replay.FaceAt(place)->transform();
            for (float x : {-0.5f, 0.5f})
                for (float y : {0.0f, 0.8f})
                    for (float z : {-0.5f, 0.5f})
                        add(frame.TransformPoint(Vector3(x, y, z)));
        }
        lo = glm::max(lo, Vector2(0.0f));
        hi = glm::min(hi, Vector2(float(W - 1), float(H - 1)));
        return hi.x > lo.x && hi.y > lo.y ? Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y} : Rect{};
    }

    // One picture of the state: settled, in the real colours and without them, both greyscale.
    std::pair<std::vector<float>, std::vector<float>> Picture(float seconds)
    {
        replay.Frames(static_cast<int>(seconds * 60.0f));
        capture = true;
        replay.Frames(1);
        const std::vector<float> coloured = Greyscale(pixels);
        {
            Colourless colourless;
            replay.Frames(1);
        }
        capture = false;
        return {coloured, Greyscale(pixels)};
    }

    std::unique_ptr<SdlHost> host;
    LevelReplay replay;
    std::vector<uint8_t> pixels;
    bool capture = false;
};

Rect Union(const Rect& a, const Rect& b)
{
    if (a.width <= 0.0f || a.height <= 0.0f)
        return b;
    if (b.width <= 0.0f || b.height <= 0.0f)
        return a;
    const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return Rect{x, y, std::max(a.x + a.width, b.x + b.width) - x, std::max(a.y + a.height, b.y + b.height) - y};
}

// The share of the region's pixels whose grey differs clearly between the two pictures.
float DifferingShare(const std::vector<float>& a, const std::vector<float>& b, const Rect& r)
{
    int differing = 0, all = 0;
    // The screen's rows run from the bottom, as the read pixels do.
    for (int y = int(r.y); y <= int(r.y + r.height); ++y)
        for (int x = int(r.x); x <= int(r.x + r.width); ++x) {
            const size_t i = static_cast<size_t>(y) * W + static_cast<size_t>(x);
            ++all;
            differing += std::fabs(a[i] - b[i]) > 0.05f;
        }
    return all > 0 ? static_cast<float>(differing) / static_cast<float>(all) : 0.0f;
}

TEST_P(ShapeCuesTest, TheTwoStatesDifferInShapeWhereThePlayerLooks)
{
    const Cue& cue = GetParam();
    LevelParse parsed = LevelParser::Parse(PlanetText(cue.theme, cue.id, cue.devices));
    ASSERT_TRUE(parsed.level.has_value() && parsed.issues.empty())
        << (parsed.issues.empty() ? "" : parsed.issues.front().path + ": " + parsed.issues.front().message);
    ASSERT_TRUE(replay.Open(*parsed.level).ok());
    ASSERT_TRUE(replay.WaitForPlay().ok());
    const TileRef place = *LevelParser::ParseTileRef(cue.tile);
    LookAt(place);
    if (HasFatalFailure())
        return;

    cue.first();
    const auto [firstColoured, first] = Picture(cue.seconds);
    const Rect firstRegion = Region(place, cue.look);
    cue.second();
    const auto [secondColoured, second] = Picture(cue.seconds);
    const Rect secondRegion = Region(place, cue.look);
    WritePng(std::string(cue.name) + "-1", firstColoured);
    WritePng(std::string(cue.name) + "-2", secondColoured);
    WritePng(std::string(cue.name) + "-1-shape", first);
    WritePng(std::string(cue.name) + "-2-shape", second);

    // Both states' boxes: what appears, disappears or moves is looked at wherever it is.
    const Rect region = Union(firstRegion, secondRegion);
    ASSERT_GT(region.width * region.height, 100.0f) << cue.look << " is not on the screen";
    const float share = DifferingShare(first, second, region);
    std::printf("[ shape ] %-30s %5.1f%% of its pixels differ without colour (%5.1f%% with)\n", cue.name, 100.0f * share,
                100.0f * DifferingShare(firstColoured, secondColoured, region));
    EXPECT_GE(share, 0.05f) << cue.name << ": without their colours the two states look alike";
}

INSTANTIATE_TEST_SUITE_P(EveryMeaning, ShapeCuesTest, ::testing::ValuesIn(cues),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
