// The snow ground and its trail, and the small ambient effects: random variety, the tile glow,
// the pooled clusters, the dust colour and the idle-picking hooks.
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "scenery/IdleHooks.h"
#include "scenery/MaterialEffects.h"
#include "scenery/MeshDeformer.h"
#include "scenery/ParticleEffects.h"
#include "scenery/SnowGround.h"
#include "scenery/StartVariety.h"
#include "tests/support/EngineTest.h"

#include <cmath>

namespace {
// Builds small scenes in code, steps the engine with Frame or Frames, and then reads the
// components' public state. The snow tests share MakeSnow, which hands back a grid and the
// deformer that presses it; the other tests assemble their own objects. Settings are written
// before the first frame, because that is when the components are expected to act on them. Where a
// component draws at random, the tests check bounds instead of exact values.
class SnowAndEffectsTest : public support::EngineTest {};

struct Snow {
    SnowGround* ground;
    MeshDeformer* deformer;
};

// Sizes and bumps are filled in before the explicit Awake, and the deformer joins only afterwards,
// with its heights set before the caller's first Frame. The returned pointers are borrowed: the
// components belong to the game object, so they must not be used after an engine reset.
Snow MakeSnow()
{
    GameObject& go = GameObject::Create("Snow");
    SnowGround& ground = go.AddComponent<SnowGround>();
    ground.xResolution = ground.zResolution = 8;
    ground.xSize = ground.zSize = 2.0f;
    ground.heightVariation = 0.1f;
    ground.disp = SnowGround::Bumps(8, 1);
    ground.Awake();
    MeshDeformer& deformer = go.AddComponent<MeshDeformer>();
    deformer.snowHeight = 0.2f;
    deformer.snowRadius1 = 0.3f;
    deformer.snowRadius2 = 0.6f;
    return {&ground, &deformer};
}
}  // namespace

TEST_F(SnowAndEffectsTest, TheGridIsRaisedButItsBorderStaysOnTheGround)
{
    Snow snow = MakeSnow();
    Frame();
    const auto& v = snow.deformer->displacedVertices;
    // Eight cells a side need nine vertices a side, so 9 x 9 = 81; the 8 x 8 = 64 cells take two
    // triangles each.
    ASSERT_EQ(v.size(), 81u);
    EXPECT_EQ(snow.ground->mesh->name, "Procedural Grid");
    EXPECT_EQ(snow.ground->mesh->triangleCount(), 2 * 64);
    EXPECT_NEAR(snow.ground->transform().localPosition.y, 0.2f, 1e-6f);
    for (int z = 0; z <= 8; ++z)
        for (int x = 0; x <= 8; ++x) {
            // Vertices lie row by row, nine to a row: x = 3, z = 2 is index 21. Heights are local,
            // and the object itself sits 0.2 up, so a border vertex at -0.2 is at height 0 in the
            // parent's space.
            const float y = v[static_cast<size_t>(z * 9 + x)].y;
            const bool border = x == 0 || z == 0 || x == 8 || z == 8;
            if (border)
                EXPECT_FLOAT_EQ(y, -0.2f) << x << "," << z;
            else
                EXPECT_GE(y, 0.0f) << x << "," << z;
        }
}

TEST_F(SnowAndEffectsTest, TheTrailPressesTheSnowDownAndNeverRaisesItAgain)
{
    Snow snow = MakeSnow();
    Frame();
    snow.deformer->PressAt(Vector3(0.0f));
    // A copy, not a reference, because the second press below changes the live vector.
    const auto after = snow.deformer->displacedVertices;
    // Index 40 is 4 * 9 + 4, the middle vertex of the grid. Pressed fully it keeps 0.005 of
    // height, which is -0.195 once the object's 0.2 lift is taken off.
    const Vector3& centre = after[40];
    EXPECT_NEAR(centre.y, 0.005f - 0.2f, 1e-6f);
    // A press beside it again changes nothing that was already deeper.
    snow.deformer->PressAt(Vector3(0.25f, 0.0f, 0.0f));
    // The second press is 0.25 away, less than snowRadius1, so the two overlap. Comparing every
    // vertex with its earlier height catches a press that overwrites a deeper one instead of
    // keeping the lower of the two.
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_LE(snow.deformer->displacedVertices[i].y, after[i].y + 1e-6f) << i;
    EXPECT_GT(snow.deformer->PressedVertices(), 0);
}

TEST_F(SnowAndEffectsTest, AnAstronautStandingInTheSnowTreadsItEachPhysicsStep)
{
    Snow snow = MakeSnow();
    GameObject& astronaut = GameObject::Create("BasePlayer");
    astronaut.tag = "Player";
    astronaut.AddComponent<Rigidbody>();
    astronaut.AddComponent<CapsuleCollider>().radius = 0.1f;
    astronaut.transform().SetPosition(Vector3(0.5f, 0.2f, 0.5f));
    Frames(5);
    EXPECT_TRUE(snow.deformer->PlayerInside());
    EXPECT_GT(snow.deformer->PressedVertices(), 0);
}

TEST_F(SnowAndEffectsTest, RandomObjectDeleteKeepsChildrenByItsOdds)
{
    struct Case {
        int odds;
        int lo, hi;
    };
    // The bounds fit a chance of about odds + 1 in 100: 99 keeps all 200 children, 49 keeps about
    // 100 with 30 either way as slack, and 0 may still let a few through.
    for (const Case c : {Case{99, 200, 200}, Case{0, 0, 12}, Case{49, 70, 130}}) {
        // Each case starts from an empty scene, and the fixed seed makes its draws repeatable.
        Engine::Reset();
        Random::InitState(7);
        GameObject& root = GameObject::Create("Props");
        for (int i = 0; i < 200; ++i)
            GameObject::Create("p", &root.transform());
        // Added after the children, so that all 200 are there when the component makes its choice.
        root.AddComponent<RandomObjectDelete>().visibleObjectsOdds = c.odds;
        Frame();
        int kept = 0;
        for (int i = 0; i < root.transform().childCount(); ++i)
            kept += root.transform().GetChild(i)->gameObject().activeSelf() ? 1 : 0;
        EXPECT_GE(kept, c.lo) << c.odds;
        EXPECT_LE(kept, c.hi) << c.odds;
    }
}

TEST_F(SnowAndEffectsTest, ScaledChildrenStayWithinTheirRange)
{
    GameObject& root = GameObject::Create("Props");
    for (int i = 0; i < 50; ++i)
        GameObject::Create("p", &root.transform());
    root.AddComponent<scaleChildObjects>();
    Frame();
    for (int i = 0; i < root.transform().childCount(); ++i) {
        const Vector3 s = root.transform().GetChild(i)->localScale;
        EXPECT_GE(s.x, 0.6f - 1e-5f);
        EXPECT_LE(s.x, 1.2f + 1e-5f);
        // One factor must serve all three axes, otherwise props would come out stretched.
        EXPECT_FLOAT_EQ(s.x, s.y);
        EXPECT_FLOAT_EQ(s.x, s.z);
    }
}

TEST_F(SnowAndEffectsTest, TheTileGlowsWhileTheAstronautStandsOnItAndFadesBack)
{
    GameObject& tile = GameObject::Create("Tile");
    MeshRenderer& renderer = tile.AddComponent<MeshRenderer>();
    auto normal = std::make_shared<Material>();
    auto glowing = std::make_shared<Material>();
    renderer.SetSharedMaterial(normal);
    tile.AddComponent<BoxCollider>().isTrigger = true;
    MaterialPS& glow = tile.AddComponent<MaterialPS>();
    // Index 0 is the resting material and index 1 the glowing one. Both are default materials, so
    // the checks below tell them apart by pointer, not by content.
    glow.materials = {normal, glowing};
    GameObject& astronaut = GameObject::Create("BasePlayer");
    astronaut.tag = "Player";
    astronaut.AddComponent<Rigidbody>();
    astronaut.AddComponent<CapsuleCollider>();
    astronaut.transform().SetPosition(Vector3(0, 0, 0));
    // Sixty frames are one second, which must be enough for the glow to rise past 1.4 and, after
    // the move away, to fall below 0.1.
    Frames(60);
    EXPECT_EQ(renderer.sharedMaterial(), glowing);
    EXPECT_GT(glow.Emission(), 1.4f);
    astronaut.transform().SetPosition(Vector3(5, 0, 0));
    Frames(60);
    EXPECT_EQ(renderer.sharedMaterial(), normal);
    EXPECT_LT(glow.Emission(), 0.1f);
}

TEST_F(SnowAndEffectsTest, ClustersComeFromABoundedPoolOneAtATime)
{
    // The emitter is given its cluster by template name, so an empty builder is enough here. The
    // registration is undone at the end so the name does not linger for later tests.
    Templates::Register("TestCluster", [](GameObject&) {});
    GameObject& emitter = GameObject::Create("Emitter");
    ClusterEmitter& clusters = emitter.AddComponent<ClusterEmitter>();
    clusters.Clusters = {"TestCluster"};
    clusters.MaxClusters = 4;
    clusters.SpawnRate = 0.1f;
    // Far longer than the test runs, so no cluster expires and the active count can only grow.
    clusters.LifeTime = 100.0f;
    Frame();
    EXPECT_EQ(clusters.PoolSize(), 4);
    EXPECT_EQ(clusters.ActiveClusters(), 0);
    // With the first frame that makes ten frames, about 0.17 s: past one spawn interval of 0.1 s
    // but short of two, hence exactly one cluster.
    Frames(9);  // 0.15 s
    EXPECT_EQ(clusters.ActiveClusters(), 1);
    Frames(120);
    EXPECT_EQ(clusters.ActiveClusters(), 4);  // never more than the pool
    Templates::Unregister("TestCluster");
}

TEST_F(SnowAndEffectsTest, TheDustPlanetIsReadFromTheSceneName)
{
    // The last two digits are the level and what stands before them is the planet, so planets
    // above 9 work too. A name without a number gives 0.
    EXPECT_EQ(ChangeDustColor::PlanetOfScene("203"), 2);
    EXPECT_EQ(ChangeDustColor::PlanetOfScene("1203"), 12);
    EXPECT_EQ(ChangeDustColor::PlanetOfScene("Menu"), 0);
}

TEST_F(SnowAndEffectsTest, IdleHooksSetTheirParameters)
{
    auto controller = std::make_shared<AnimatorController>();
    controller->AddInt("idleAnim");
    controller->AddInt("loopAnim", 4);
    controller->AddBool("Mirror");
    AnimatorState& idle = controller->AddState("Idle");
    idle.AddStateMachineBehaviour<AnimationCountBehaviour>();
    auto& plants = idle.AddStateMachineBehaviour<PlantsFlowerAnimBehaviour>();
    plants.stateIDs = {0};  // always the first: the loops are drawn too
    GameObject& go = GameObject::Create("Plant");
    Animator& anim = go.AddComponent<Animator>();
    anim.SetController(controller);
    Frame();
    EXPECT_EQ(anim.GetInteger("idleAnim"), 0);
    EXPECT_GE(anim.GetInteger("loopAnim"), 2);  // 3 to 5, then counted down once (in some order)
    // Counting down before the draw leaves a drawn 5 untouched, the highest result; drawing 3 and
    // then counting down gives the lowest, 2.
    EXPECT_LE(anim.GetInteger("loopAnim"), 5);
}
