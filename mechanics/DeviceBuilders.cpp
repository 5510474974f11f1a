// The device registry and the builders of the devices the game has so far.
#include "mechanics/DeviceBuilders.h"

#include "levels/DeviceSchema.h"
#include "mechanics/AddProps.h"
#include "mechanics/AvalancheEffect.h"
#include "mechanics/DeviceLooks.h"
#include "mechanics/IceTrap.h"
#include "mechanics/jungle/JungleBuilders.h"
#include "mechanics/lava/LavaBuilders.h"
#include "mechanics/steam/SteamBuilders.h"
#include "mechanics/steam/SteamLooks.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ParticleSystem.h"
#include "scenery/AmbientDecor.h"
#include "scenery/LevelDressing.h"
#include "scenery/StartVariety.h"
#include "scenery/models/Models.h"

#include "levels/DeviceSchema.h"

#include <algorithm>
#include <map>

namespace DeviceBuilders {
namespace {

// The walk target's height above the face (LevelBuilder puts it there).
constexpr float destinationLift = 0.15f;

// Null when the field is absent or holds another type, so the caller's default stands in both
// cases.
template <typename T>
const T* Field(const LevelDevice& d, const char* name)
{
    const DeviceValue* v = d.Find(name);
    return v != nullptr ? std::get_if<T>(v) : nullptr;
}

// Everything is attached to the walk target itself, so a tile without one is refused before
// anything is created.
Result<void> BuildIce(const DevicePlacement& at)
{
    if (at.destination == nullptr)
        return Error{"the tile has no walk target to crack"};
    GameObject& owner = *at.destination;
    DeviceLooks::CreateIce(owner.transform(), destinationLift);
    Animator& anim = owner.AddComponent<Animator>();
    anim.SetController(DeviceLooks::IceController());
    AudioSource& source = owner.AddComponent<AudioSource>();
    source.playOnAwake = false;
    IceTrap& trap = owner.AddComponent<IceTrap>();
    trap.anim = &anim;
    trap.audioSource = &source;
    // Looked up by name once CreateIce has run; the trap's reference stays unset when there is no
    // such child.
    if (Transform* block = owner.transform().Find("IceBlock"))
        trap.iceBlockTransform = block;
    trap.breakClip = DeviceLooks::IceBreakSound();
    trap.fallInClip = DeviceLooks::IceFallInSound();
    trap.blobClip = DeviceLooks::IceBlobSound();
    return Ok();
}

// Builds the trigger box, the two slides, the dust and the sound source, then hands them to
// AvalancheEffect, which sets them off together in Launch.
Result<void> BuildAvalanche(const DevicePlacement& at)
{
    // A child of the tile's face, beside its road piece ("MeshS" ...), which it buries.
    GameObject& avalanche = GameObject::Create("Avalanche", &at.face.transform());
    BoxCollider& volume = avalanche.AddComponent<BoxCollider>();
    // The effect waits for OnTriggerExit, so the box has to be a trigger and not a solid obstacle.
    volume.isTrigger = true;
    volume.center = Vector3(0.0f, destinationLift, 0.0f);
    // Centred at 0.15 and 0.3 high, the box reaches from the face itself up to 0.3 above it.
    volume.size = Vector3(0.3f);
    GameObject& left = DeviceLooks::CreateSnowSlide(avalanche.transform(), -1.0f);
    GameObject& right = DeviceLooks::CreateSnowSlide(avalanche.transform(), 1.0f);
    // Each half has its own Animator, because Launch sets "launch" on the two separately.
    Animator& anim1 = left.AddComponent<Animator>();
    anim1.SetController(DeviceLooks::SnowSlideController());
    Animator& anim2 = right.AddComponent<Animator>();
    anim2.SetController(DeviceLooks::SnowSlideController());
    GameObject& dustObject = GameObject::Create("AvalancheDust", &avalanche.transform());
    dustObject.transform().localPosition = Vector3(0.0f, 0.1f, 0.0f);
    dustObject.transform().localRotation = Rotation::Euler(-90.0f, 0.0f, 0.0f);
    ParticleSystem& dust = dustObject.AddComponent<ParticleSystem>();
    // Launch starts the dust with Play; it must stay still until then.
    dust.playOnAwake = false;
    // One burst per slide: 0.6 seconds at 40 a second, about 24 particles.
    dust.loop = false;
    dust.duration = 0.6f;
    dust.rateOverTime = 40.0f;
    dust.startLifetime = MinMax(0.6f, 1.1f);
    dust.startSpeed = MinMax(0.3f, 0.8f);
    dust.startSize = MinMax(0.08f, 0.18f);
    dust.shapeAngle = 70.0f;
    dust.startColor = Color(0.95f, 0.97f, 1.0f, 0.9f);
    AudioSource& source = avalanche.AddComponent<AudioSource>();
    source.playOnAwake = false;
    AvalancheEffect& effect = avalanche.AddComponent<AvalancheEffect>();
    effect.anim1 = &anim1;
    effect.anim2 = &anim2;
    effect.dust = &dust;
    effect.audioSource = &source;
    effect.rumble = DeviceLooks::AvalancheSound();
    return Ok();
}

// The decorations AddProps draws from, by planet: rocks on the Moon, snow and ice on Ice, ...
std::vector<std::string> PropTemplates(int planet)
{
    // A planet outside 1 to 5 uses the first planet's templates: 7 gives "Prop1/Small" and so on.
    const std::string p = std::to_string(planet < 1 || planet > 5 ? 1 : planet);
    return {"Prop" + p + "/Small", "Prop" + p + "/Tall", "Prop" + p + "/Pair"};
}

// May be called repeatedly, as Install and BuildProps both do: names already registered are
// skipped. The position of a name in PropTemplates matters, since k = 0, 1 and 2 select small,
// tall and pair below.
void RegisterPropTemplates()
{
    for (int planet = 1; planet <= 5; ++planet) {
        const std::vector<std::string> names = PropTemplates(planet);
        for (size_t k = 0; k < names.size(); ++k) {
            if (Templates::Has(names[k]))
                continue;
            // planet and k are captured by value, so a builder kept after the loops end still has
            // its own numbers.
            Templates::Register(names[k], [planet, k](GameObject& root) {
                // The pair varies: each piece may be left out, and sizes differ a little.
                if (k == 2) {
                    root.AddComponent<RandomObjectDelete>().visibleObjectsOdds = 79;
                    root.AddComponent<scaleChildObjects>();
                }
                // Gives each template its own starting seed, and the pair's second piece the next
                // one: on planet 2 the small prop uses 22, the tall one 27 and the pair 32 and 33.
                const int seed = planet * 11 + static_cast<int>(k) * 5;
                // Runs once for the small and tall props and twice for the pair, whose second
                // piece is set off to the side.
                for (size_t n = 0; n <= (k == 2 ? 1u : 0u); ++n) {
                    GameObject& decor = Models::CreateTileDecor(planet, seed + static_cast<int>(n), &root.transform());
                    decor.transform().localPosition = Vector3(n == 0 ? 0.0f : 0.22f, 0.0f, n == 0 ? 0.0f : -0.18f);
                    decor.transform().localScale = Vector3(k == 1 ? 1.4f : 0.8f);
                    // The Ice planet's come alive: the tall shard is a glowing crystal, the small
                    // one sits by a frozen puddle, the pair grows a frost flower.
                    if (planet == 2 && k == 1)
                        AmbientDecor::Crystal(decor);
                }
                // These additions go on the root, outside the piece loop, so the pair gets one
                // flower and not one for each piece.
                if (planet == 2 && k == 0)
                    AmbientDecor::FrostPool(root);
                if (planet == 2 && k == 2)
                    AmbientDecor::FrostFlower(root);
            });
        }
    }
}

Result<void> BuildProps(const DevicePlacement& at)
{
    RegisterPropTemplates();  // a fresh engine (a replay, a test) starts without them
    GameObject& holder = GameObject::Create("Props", &at.face.transform());
    // Toward a corner of the tile, clear of the road's middle.
    holder.transform().localPosition = Vector3(0.3f, 0.0f, 0.3f);
    // Only the choices are filled in here; the draw itself happens in AddProps::Start.
    AddProps& props = holder.AddComponent<AddProps>();
    props.props = PropTemplates(at.level.planet);
    // Both fields are optional. When addNothing is true, Start sets the empty choices to 1
    // whatever count is given below.
    if (const bool* nothingOnly = Field<bool>(at.device, "addNothing"))
        props.ChangeToAddNothing = *nothingOnly;
    if (const int* nothing = Field<int>(at.device, "nothing"))
        props.nothing = *nothing;
    return Ok();
}

// The list is put together on the first call and kept for the whole run, so the returned reference
// stays valid and later calls cost nothing extra.
const std::vector<std::pair<std::string, Builder>>& Registry()
{
    static const std::vector<std::pair<std::string, Builder>> registry = [] {
        std::vector<std::pair<std::string, Builder>> all = {
            {"iceTile", BuildIce},
            {"avalanche", BuildAvalanche},
            {"props", BuildProps},
            {"volcano", LavaBuilders::BuildVolcano},
            {"randomLava", LavaBuilders::BuildRandomLava},
            {"asteroidTile", LavaBuilders::BuildAsteroidTile},
        };
        for (const auto& entry : SteamBuilders::All())
            all.push_back(entry);
        for (auto& entry : JungleBuilders::All())
            all.push_back(std::move(entry));
        // In the devices table's order, as the table lists the kinds.
        auto rank = [](const std::string& kind) {
            const auto& table = DeviceSchema::All();
            for (size_t i = 0; i < table.size(); ++i)
                if (table[i].type == kind)
                    return i;
            // A kind the table does not list ranks after all the listed ones.
            return table.size();
        };
        // Stable, so kinds of equal rank, such as several unlisted ones, keep the order in which
        // they were added.
        std::stable_sort(all.begin(), all.end(), [&](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });
        return all;
    }();
    return registry;
}

}  // namespace

// The first entry whose kind equals the device's type builds it, and that builder's own error is
// passed on unchanged. A type without an entry gives an error naming it.
Result<void> Build(const DevicePlacement& placement)
{
    for (const auto& [kind, builder] : Registry())
        if (kind == placement.device.type)
            return builder(placement);
    return Error{"the game has no builder for \"" + placement.device.type + "\" devices"};
}

// Lists only kinds that are in both the devices table and the registry, so a kind that is
// specified but has no builder is left out, as is a builder without a table entry.
std::vector<std::string> Kinds()
{
    std::vector<std::string> kinds;
    for (const DeviceTypeSpec& spec : DeviceSchema::All())
        for (const auto& entry : Registry())
            if (entry.first == spec.type)
                kinds.push_back(entry.first);
    return kinds;
}

// Registers the templates first, then gives LevelBuilder its two hooks: Build for single devices
// and the dresser for the level as a whole.
void Install()
{
    RegisterPropTemplates();
    LavaBuilders::RegisterTemplates();
    SteamLooks::RegisterTemplates();
    LevelBuilder::SetDeviceBuilder(Build);
    // The dresser captures nothing and takes only the planet from the level file, so it can be
    // kept and used for one level after another.
    LevelBuilder::SetDresser([](const LevelFile& level, Transform& cubeRoot, GameObject* astronaut) {
        LevelDressing::Dress(level.planet, cubeRoot, astronaut);
    });
}

}  // namespace DeviceBuilders
