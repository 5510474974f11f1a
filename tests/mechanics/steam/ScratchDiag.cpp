/*
 * Plays a level's stored solution in the game and in the Roads model side by side and prints the
 * state of both at the start and after each action, for a person to compare. The level is read
 * from the path in DIAG_LEVEL. Past the opening steps nothing is asserted, so a difference between
 * game and model shows only in the output. At the first action the game refuses, it prints what a
 * press on the tiles involved would hit, then stops.
 */
#include "levels/Roads.h"
#include "mechanics/steam/CableConnector.h"
#include "mechanics/steam/PowerGenerator.h"
#include "mechanics/steam/SteamElevator.h"
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "play/DeviceActivity.h"
#include "play/Player.h"
#include "play/PlayerInput.h"
#include "tests/play/PlayFixtures.h"
#include <fstream>
#include <iostream>
#include <sstream>

using DiagTest = playfixtures::LevelTest;

TEST_F(DiagTest, Diag)
{
    const char* path = std::getenv("DIAG_LEVEL");
    // Without the variable the test is skipped, so ordinary runs of the suite are not affected.
    if (path == nullptr)
        GTEST_SKIP();
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    const LevelFile level = playfixtures::Parse(ss.str());
    Roads roads(level);
    ASSERT_TRUE(replay.Open(level).ok());
    ASSERT_TRUE(replay.WaitForPlay().ok());
    // The condition is never true, so this runs the full 1.2 seconds, long enough for the
    // generator's first check.
    replay.RunUntil([] { return false; }, 1.2f);
    // Captures by reference, so each call reads the current state. The model's up is a bit mask
    // with one bit per elevator in device order: 3 means the first two are raised.
    auto dump = [&](const std::string& what) {
        std::cout << "== " << what << " model up=" << int(roads.Power().up) << " count=" << roads.PowerCount() << " | game:";
        for (PowerGenerator* g : FindObjectsOfTypeCached<PowerGenerator>(true))
            std::cout << " count=" << g->count;
        int k = 0;
        // Here k counts in the order the search returns, which need not be the model's bit order;
        // match elevators by the printed tile.
        for (SteamElevator* e : FindObjectsOfTypeCached<SteamElevator>(true)) {
            auto place = replay.PlaceOf(e->transform().parent()->gameObject());
            std::cout << " e" << k++ << "@" << (place ? TileRefText(*place) : "?") << " up=" << e->statusUp
                      << " cmd=" << e->commands << " state=" << e->anim->GetCurrentAnimatorStateInfo(0).name
                      << " blk=" << e->roadBlockade->activeSelf();
        }
        auto a = replay.AstronautPlace();
        std::cout << " astro=" << (a ? TileRefText(*a) : "?") << " busy=" << DeviceActivity::moving << "\n";
        for (CableConnector* c : FindObjectsOfTypeCached<CableConnector>(true)) {
            const Transform* f = c->transform().parent();
            // A connector may sit several levels below its face, so the parents are climbed until
            // one is tagged Face; if none is, the place prints as "?".
            while (f && !f->CompareTag("Face"))
                f = f->parent();
            auto p = f ? replay.PlaceOf(f->gameObject()) : std::nullopt;
            std::cout << "   conn " << int(c->type) << " @" << (p ? TileRefText(*p) : "?") << " -> ";
            // Nothing after the arrow means the connector is not linked.
            if (CableConnector* t = c->connectedTo.Get()) {
                const Transform* g = t->transform().parent();
                while (g && !g->CompareTag("Face"))
                    g = g->parent();
                auto q = g ? replay.PlaceOf(g->gameObject()) : std::nullopt;
                std::cout << int(t->type) << "@" << (q ? TileRefText(*q) : "?");
            }
            std::cout << "\n";
        }
    };
    dump("start");
    for (const SolutionAction& a : level.solution->actions) {
        // endl flushes, so the marker is out even if the action then brings the program down.
        std::cout << "ACTION" << std::endl;
        Result<void> r = Ok();
        std::string text;
        if (a.kind == SolutionActionKind::Twist) {
            r = replay.Twist(a.tile, a.to);
            // The model is twisted whatever the game answered, so after a refused twist the last
            // dump shows the model one twist ahead.
            roads.Apply(*roads.Geometry().TwistFromSwipe(a.tile, a.to));
            text = "twist " + TileRefText(a.tile) + "->" + TileRefText(a.to);
        } else if (a.kind == SolutionActionKind::Walk) {
            r = replay.Walk(a.tile);
            roads.WalkTo(roads.Geometry().SlotOf(a.tile));
            text = "walk " + TileRefText(a.tile);
        } else {
            // A turn has no counterpart in the model, which is left as it was.
            r = replay.TurnTo(a.tile);
            text = "turn " + TileRefText(a.tile);
        }
        replay.RunUntil([] { return false; }, 1.0f);
        dump(text + (r.ok() ? " ok" : " FAIL " + r.error()));
        if (!r.ok()) {
            for (const TileRef& t : {a.tile, a.to}) {
                GameObject* f = replay.FaceAt(t);
                RaycastHit hit;
                Camera* cam = LevelReplay::MainCamera();
                // Casts the ray a press at the face's screen point would, against the planet's
                // layers only.
                const bool got = Physics::Raycast(cam->ScreenPointToRay(replay.ScreenPoint(*f)), hit, 100.0f,
                                                  PlayerInput::instance->layerMaskPlanet);
                std::cout << "probe " << TileRefText(t) << " got=" << got;
                if (got) {
                    std::cout << " hit=";
                    // Prints the hit object first and then its parents up to the root.
                    for (Transform* x = &hit.gameObject->transform(); x; x = x->parent())
                        std::cout << x->gameObject().name << "/";
                    // If the pressed tile differs from the probed one, another face took the
                    // press.
                    GameObject* pf = PlayerInput::PressedObject(hit);
                    auto pp = replay.PlaceOf(*pf);
                    std::cout << " pressed=" << (pp ? TileRefText(*pp) : "?")
                              << " dist=" << PlayerInput::DistanceFromCentre(hit, *pf);
                }
                std::cout << "\n";
            }
            // Later actions build on this one, so going on would only print follow-on failures.
            break;
        }
    }
}
