// The tutorial's drawn hand; see the header.
#include "play/TutorialHand.h"

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/time/Time.h"
#include "play/TutorialHintText.h"
#include "scenery/models/Models.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float hoverHeight = 0.35f;  // above the tile between touches
constexpr float touchHeight = 0.03f;  // the fingertip on the tile
constexpr float skyDepth = 5.0f;      // the sky hand's distance in front of the camera
constexpr float nudgeSeconds = 0.45f;
constexpr float phoneAspect = 9.0f / 16.0f;
const Color glove(1.0f, 0.97f, 0.9f, 1.0f);
const Color cuff(0.25f, 0.55f, 0.95f, 1.0f);
const Color hintColor(1.0f, 0.95f, 0.5f, 1.0f);

float Smooth(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

GameObject& Part(const std::string& name, Mesh mesh, const Color& color, Transform& parent, const Vector3& at,
                 const Vector3& euler = Vector3(0.0f))
{
    GameObject& part = Models::CreateMeshObject(name, std::make_shared<Mesh>(std::move(mesh)),
                                                Models::LitMaterial("TutorialHand", color), &parent);
    part.transform().localPosition = at;
    part.transform().localRotation = Rotation::Euler(euler.x, euler.y, euler.z);
    return part;
}

// A pointing glove, fingertip at the origin, the index finger along +y and the back of the hand
// toward +z, about half a tile long.
void BuildGlove(Transform& hand)
{
    Part("Index", MeshBuilder::Capsule(0.045f, 0.28f, glove), glove, hand, Vector3(0.0f, 0.14f, 0.0f));
    Part("Palm", MeshBuilder::RoundedBox(Vector3(0.22f, 0.2f, 0.1f), 0.04f, glove), glove, hand, Vector3(0.05f, 0.35f, 0.0f));
    Part("Fingers", MeshBuilder::RoundedBox(Vector3(0.15f, 0.08f, 0.11f), 0.035f, glove), glove, hand,
         Vector3(0.09f, 0.25f, 0.03f));
    Part("Thumb", MeshBuilder::Capsule(0.04f, 0.16f, glove), glove, hand, Vector3(-0.08f, 0.3f, 0.03f),
         Vector3(0.0f, 0.0f, 45.0f));
    Part("Cuff", MeshBuilder::Cylinder(0.1f, 0.07f, cuff), cuff, hand, Vector3(0.05f, 0.48f, 0.0f));
}

// The hand's rotation: the finger along `up` (away from the surface), the back of the hand
// turned toward the camera and leaning a little, so it reads as a hand from the default view.
Quaternion HandRotation(const Vector3& up, const Camera* cam)
{
    Vector3 toCamera = cam != nullptr ? -cam->transform().forward() : Vector3(0.0f, 0.0f, -1.0f);
    Vector3 facing = toCamera - up * glm::dot(toCamera, up);
    if (glm::length(facing) < 1e-4f)
        facing = cam != nullptr ? cam->transform().up() : Vec3::forward;
    return Rotation::LookRotation(Vec3::Normalized(facing), up) * Rotation::Euler(-20.0f, 0.0f, -25.0f);
}
}  // namespace

Vector2 TutorialHand::SkyViewportPoint(float t, float aspect)
{
    // A tall screen has sky between the top bar and the planet; a wide one beside the planet.
    if (aspect < 1.0f)
        return Vector2(0.3f + 0.4f * t, 0.73f);
    return Vector2(0.12f + 0.18f * t, 0.45f);
}

void TutorialHand::Nudge() { nudgeLeft = nudgeSeconds; }

void TutorialHand::Update()
{
    clock += Time::unscaledDeltaTime;
    nudgeLeft = std::max(0.0f, nudgeLeft - Time::unscaledDeltaTime);
    Place(std::fmod(clock, period) / period);
}

Vector3 TutorialHand::FingerTip() const { return transform().position(); }

void TutorialHand::Place(float p)
{
    const Camera* cam = Camera::Main();
    Transform& t = transform();
    // Press down, act, lift, and go back through the air for the next showing.
    const float down = Smooth(0.0f, 0.2f, p) * (1.0f - Smooth(0.7f, 0.85f, p));
    const float along = gesture == Gesture::Tap ? 0.0f : Smooth(0.25f, 0.65f, p) * (1.0f - Smooth(0.85f, 1.0f, p));
    Vector3 tip, up;
    if (gesture == Gesture::Drag) {
        if (cam == nullptr)
            return;
        const float aspect = cam->aspect();
        const Vector2 v = SkyViewportPoint(along, aspect);
        const Vector3 screen = cam->ViewportToScreenPoint(Vector3(v, 0.0f));
        // Toward the camera and a little up: the finger points into the screen.
        up = Vec3::Normalized(-cam->transform().forward() * 0.6f + cam->transform().up() * 0.8f);
        tip =
            cam->ScreenToWorldPoint(Vector3(screen.x, screen.y, skyDepth)) - cam->transform().forward() * (0.3f * (1.0f - down));
    } else {
        const GameObject* a = from.Get();
        if (a == nullptr)
            return;
        const GameObject* b = to.Get() != nullptr ? to.Get() : a;
        const Transform& ta = a->transform();
        const Transform& tb = b->transform();
        const Vector3 normal = Vec3::Normalized(Vec3::Lerp(ta.up(), tb.up(), along));
        const Vector3 surface = Vec3::Lerp(ta.position(), tb.position(), along);
        tip = surface + normal * (surfaceLift + hoverHeight + (touchHeight - hoverHeight) * down);
        // Leaning up the screen, so a tile facing the camera does not hide the hand behind its
        // own fingertip.
        up = cam != nullptr ? Vec3::Normalized(normal * 0.6f + cam->transform().up() * 0.8f) : normal;
    }
    if (nudgeLeft > 0.0f && cam != nullptr)
        tip += cam->transform().right() * (0.06f * std::sin(nudgeLeft * 45.0f) * (nudgeLeft / nudgeSeconds));
    t.SetPositionAndRotation(tip, HandRotation(up, cam));
    // Farther from the camera than the tiles, the sky hand is drawn larger to read the same; on
    // a screen narrower than a phone's 9:16 the view at its depth is narrower too, and the hand
    // shrinks with it so it stays on the screen.
    float scale = 1.3f;
    if (gesture == Gesture::Drag)
        scale = 1.6f * (cam != nullptr ? std::min(1.0f, cam->aspect() / phoneAspect) : 1.0f);
    t.localScale = Vector3(scale);
}

GameObject& TutorialHand::BuildHint(const TutorialHint& hint, GameObject* fromFace, GameObject* toFace)
{
    const bool onTile = hint.kind != TutorialHintKind::Drag && fromFace != nullptr;
    GameObject& root = GameObject::Create("TutorialHint", onTile ? &fromFace->transform() : nullptr);
    if (onTile) {
        root.transform().localPosition = Vector3(0.0f, 0.05f, 0.0f);
        root.transform().localRotation = Rotation::identity;
        GameObject& ring = Models::CreateTapMarker(hintColor, &root.transform());
        ring.name = "TutorialHintRing";
        // A swipe shows where it ends too: a ring on the target tile and a trail of dots to it.
        if (hint.kind == TutorialHintKind::Swipe && toFace != nullptr) {
            const Vector3 a = root.transform().position();
            const Vector3 b = toFace->transform().TransformPoint(Vector3(0.0f, 0.05f, 0.0f));
            constexpr int dots = 3;
            for (int i = 1; i <= dots + 1; ++i) {
                const bool end = i == dots + 1;
                GameObject& mark = Models::CreateTapMarker(hintColor, &root.transform());
                mark.name = end ? "TutorialHintEnd" : "TutorialHintDot";
                mark.transform().SetPositionAndRotation(Vec3::Lerp(a, b, float(i) / float(dots + 1)),
                                                        root.transform().rotation());
                mark.transform().localScale = Vector3(end ? 0.8f : 0.25f);
            }
        }
    }
    GameObject& handObject = GameObject::Create("TutorialHand", &root.transform());
    BuildGlove(handObject.transform());
    TutorialHand& hand = handObject.AddComponent<TutorialHand>();
    switch (hint.kind) {
    case TutorialHintKind::Swipe: hand.gesture = toFace != nullptr ? Gesture::Swipe : Gesture::Tap; break;
    case TutorialHintKind::Drag: hand.gesture = Gesture::Drag; break;
    case TutorialHintKind::Tap: hand.gesture = Gesture::Tap; break;
    case TutorialHintKind::Ship:
        hand.gesture = Gesture::Tap;
        hand.surfaceLift = 1.35f;  // points at the rocket from above its nose
        break;
    }
    if (hand.gesture != Gesture::Drag && fromFace == nullptr)
        hand.gesture = Gesture::Drag;  // a tile hint without its tile still shows where to act
    hand.from = fromFace;
    hand.to = toFace;
    root.SetActive(false);  // shown by its tutorial step
    root.AddComponent<TutorialHintText>().text = hint.text;
    return root;
}
