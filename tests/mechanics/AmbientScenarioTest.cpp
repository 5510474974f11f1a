// The ambient decorations where the player meets them, in levels opened through the game: the
// satellite circling every planet in the camera's view with its lamp blinking, and on the Ice
// planet the decorations its levels place at random (AddProps): crystals glowing in and out,
// glinting and shimmering, frozen puddles whose sheen drifts, frost flowers that bloom a few
// times over puffing frost, sway (now and then back the other way) and rest.
#include "tests/play/PlayFixtures.h"

#include "mechanics/AddProps.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "play/LevelBuilder.h"
#include "scenery/MaterialEffects.h"
#include "scenery/ParticleEffects.h"
#include "scenery/StartVariety.h"

#include <cmath>
#include <map>
#include <set>

using AmbientScenarioTest = playfixtures::LevelTest;

TEST_F(AmbientScenarioTest, ASatelliteCirclesEveryPlanetInViewWithItsLampBlinking)
{
    for (int id : {101, 220}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(replay.Open(LevelBuilder::LevelPath(id)).ok());
        ASSERT_TRUE(replay.WaitForPlay().ok());
        GameObject* orbit = GameObject::Find("SatelliteOrbit");
        ASSERT_NE(orbit, nullptr);
        Transform* satellite = orbit->transform().Find("Satellite");
        Transform* lamp = orbit->transform().Find("Satellite/Lamp");
        ASSERT_NE(satellite, nullptr);
        ASSERT_NE(lamp, nullptr);
        const MeshRenderer* lampRenderer = lamp->gameObject().GetComponent<MeshRenderer>();
        std::set<std::string> lampLooks;
        bool seen = false;
        const float start = orbit->transform().eulerAngles().y;
        float turned = 0.0f, last = start;
        // Four seconds: more than a whole orbit at 100 degrees a second.
        for (int frame = 0; frame < 240; ++frame) {
            replay.Frame();
            const float now = orbit->transform().eulerAngles().y;
            turned += std::fmod(now - last + 360.0f, 360.0f);
            last = now;
            lampLooks.insert(lampRenderer->sharedMaterial()->name);
            const Vector3 v = LevelReplay::MainCamera()->WorldToViewportPoint(satellite->position());
            seen = seen || (v.z > 0.0f && v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f);
        }
        EXPECT_NEAR(turned, 400.0f, 40.0f);
        EXPECT_TRUE(seen) << "the satellite never crossed the picture";
        EXPECT_EQ(lampLooks, (std::set<std::string>{"LampDark", "LampLit"}));
    }
}

TEST_F(AmbientScenarioTest, TheIcePlanetsDecorationsComeAlive)
{
    std::set<std::string> met;
    bool glowed = false, glinted = false, shimmered = false, startedLate = false, drifted = false, bloomed = false,
         puffed = false, mirrored = false;
    // Levels whose random draws place each kind of decoration, until each has shown what it does.
    auto allSeen = [&] {
        return met.size() == 3 && glowed && glinted && shimmered && startedLate && drifted && bloomed && puffed && mirrored;
    };
    for (unsigned seed = 1; seed <= 16 && !allSeen(); ++seed) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        ASSERT_TRUE(replay.Open(LevelBuilder::LevelPath(201 + static_cast<int>(seed) % 20)).ok());
        replay.Frames(2);  // the decorations are drawn on the first frame
        std::vector<GameObject*> crystals, pools, flowers;
        for (AddProps* props : FindObjectsOfType<AddProps>()) {
            if (!props->Placed().empty())
                met.insert(props->Placed());
            if (props->Placed() == "Prop2/Tall")
                crystals.push_back(&props->gameObject());
            else if (props->Placed() == "Prop2/Small")
                pools.push_back(&props->gameObject());
            else if (props->Placed() == "Prop2/Pair")
                flowers.push_back(&props->gameObject());
        }
        if (crystals.empty() && pools.empty() && flowers.empty())
            continue;
        // The crystals' animators wait a moment before they start.
        for (GameObject* c : crystals)
            if (Animator* a = c->GetComponentInChildren<Animator>(true))
                startedLate = startedLate || !a->enabled();
        std::map<GameObject*, Vector2> offsets;
        for (GameObject* p : pools)
            offsets[p] = p->GetComponentInChildren<TextureScroll>(true)->offset;
        std::map<GameObject*, Color> emission;
        for (GameObject* c : crystals)
            emission[c] = c->GetComponentInChildren<MaterialControl>(true)->material->GetColor("_EmissionColor");
        // Twenty seconds: past the first glint (5 to 15 s) and several flower cycles.
        for (int frame = 0; frame < 1200; ++frame) {
            replay.Frame();
            for (GameObject* c : crystals) {
                const MaterialControl* control = c->GetComponentInChildren<MaterialControl>(true);
                glowed = glowed || control->material->GetColor("_EmissionColor") != emission[c];
                const FireflieTrigger* glint = c->GetComponentInChildren<FireflieTrigger>(true);
                glinted = glinted || glint->gameObject().GetComponent<ParticleSystem>()->isPlaying();
                const Animator* a = c->GetComponentInChildren<Animator>(true);
                shimmered = shimmered || (a->enabled() && a->GetInteger("idleAnim") != 0);
            }
            for (GameObject* p : pools) {
                const TextureScroll* scroll = p->GetComponentInChildren<TextureScroll>(true);
                const Vector2 shown = scroll->rend.Get()->sharedMaterial()->GetTextureOffset("_MainTex");
                drifted = drifted || (shown.x != offsets[p].x && shown.x == scroll->offset.x);
            }
            for (GameObject* f : flowers) {
                const Animator* a = f->GetComponentInChildren<Animator>(true);
                bloomed = bloomed || a->GetInteger("loopAnim") >= 3;
                mirrored = mirrored || a->GetBool("Mirror");
                const FlowerParticleControl* control = f->GetComponentInChildren<FlowerParticleControl>(true);
                puffed = puffed || control->particle.Get()->isPlaying();
            }
        }
    }
    EXPECT_EQ(met.count("Prop2/Tall") + met.count("Prop2/Small") + met.count("Prop2/Pair"), 3u);
    EXPECT_TRUE(glowed);
    EXPECT_TRUE(glinted);
    EXPECT_TRUE(shimmered);
    EXPECT_TRUE(startedLate);
    EXPECT_TRUE(drifted);
    EXPECT_TRUE(bloomed);
    EXPECT_TRUE(puffed);
    EXPECT_TRUE(mirrored);
}
