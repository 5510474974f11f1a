// TutorialHand: the drawn hand of a tutorial step, acting out the one gesture the step waits
// for: tapping a tile, swiping from a tile onto its neighbour, or dragging across the sky beside
// the planet. Tile hands follow their tiles as the planet turns; the sky hand keeps to an empty
// part of the screen, clear of the planet. It moves on real time, so it already shows during the
// countdown, and gives a quick shake (Nudge) when the player tries another gesture.
#pragma once
#include "levels/LevelFile.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <string>

class TutorialHand : public Behaviour {
public:
    enum class Gesture { Tap, Swipe, Drag };

    Gesture gesture = Gesture::Tap;
    Ref<GameObject> from;      // tap and swipe: the tile the finger goes to first
    Ref<GameObject> to;        // swipe: the tile it slides onto
    float period = 1.8f;       // seconds for one showing of the gesture
    float surfaceLift = 0.0f;  // how far above its tile the hand acts (above the ship, for the ship)

    void Update() override;
    // The player tried something else: the hand shakes for a moment.
    void Nudge();
    // Where the fingertip is in this showing (world space); tests follow it.
    Vector3 FingerTip() const;

    // The hint object of a tutorial step: the hand, a pulsing ring on the step's tile (with a
    // trail of dots to the second tile of a swipe) and the step's words for the callout.
    // `fromFace` / `toFace` are the tiles' face objects, or null. Starts hidden.
    static GameObject& BuildHint(const TutorialHint& hint, GameObject* fromFace, GameObject* toFace);
    // The screen point (viewport units) the sky hand drags through at `t` in 0..1: clear of the
    // planet, above it on a tall screen and left of it on a wide one.
    static Vector2 SkyViewportPoint(float t, float aspect);

private:
    void Place(float phase);

    float clock = 0.0f;
    float nudgeLeft = 0.0f;
};
