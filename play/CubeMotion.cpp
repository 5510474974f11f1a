// CubeMotion: slice twists, undo, shuffle and the whole-cube rotations.
#include "play/CubeMotion.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMesh.h"
#include "platform/time/Time.h"
#include "play/CharacterMovement.h"
#include "play/GameController.h"
#include "play/Player.h"
#include "play/PlayerInput.h"

#include <cmath>

namespace {
// Orientations are equal when they differ by less than this many degrees; the turning steps
// land exactly on their targets, so only rounding is absorbed here.
constexpr float sameRotationDegrees = 0.01f;

// Euler read-back of a turn about one axis leaves float dust on the other two (1e-5 or
// 359.99999): count that as zero so the swell reads the angle of the axis really turning.
float Clean(float degrees) { return degrees < 1e-3f || degrees > 360.0f - 1e-3f ? 0.0f : degrees; }
}  // namespace

// Each twist takes one path: SpinSide turns two tiles into a swipe vector, FillObjectsInRot lets
// ChooseSlice pick the layer and hangs its cubes on a carrier, lerpRot turns the carrier and
// resetRotObject hands the cubes back to the root. The carrier is made here at the cube's centre,
// so turning it turns the slice about that centre. The cube list is filled once and does not
// depend on parents, so it stays whole while a slice hangs elsewhere.
void CubeMotion::Awake()
{
    instance = this;
    player = GameObject::FindWithTag("Player");
    if (GameObject* gc = GameObject::FindWithTag("GameController"))
        gameController = gc->GetComponent<GameController>();
    myTransform = &transform();
    GameObject& carrier = GameObject::Create("rotObject", &transform());
    carrier.transform().localPosition = Vec3::zero;
    carrier.transform().SetAsLastSibling();
    rotObject = &carrier;
    rotObjectTransform = &carrier.transform();
    cubeObjects.clear();
    for (GameObject* cube : GameObject::FindGameObjectsWithTag("Cube"))
        cubeObjects.emplace_back(cube);
    preMoveOb.clear();
    preEndOb.clear();
}

void CubeMotion::Start() { AfterRotation(false); }

void CubeMotion::OnDestroy()
{
    // A newer CubeMotion may already have taken the static reference in its Awake; that one is
    // left in place.
    if (instance == this)
        instance.Reset();
}

// Works in the cube's own frame, so the result does not depend on how the cube is turned for
// viewing. False comes back only for a swipe between tiles too far apart. True does not promise
// that a turn has begun, because FillObjectsInRot drops the request while another turn runs.
bool CubeMotion::SpinSide(GameObject& touchedTile, GameObject& endPos, SpinType type)
{
    Transform& root = *myTransform;
    // Rotation only: the length stays the world distance between the tiles.
    Vector3 swipe = root.InverseTransformDirection(endPos.transform().position() - touchedTile.transform().position());
    // The tiles are read where they are now, after riding with the slice. Say a swipe from
    // (1.5,0,0) to (1.5,1,0) turned axis 2 by +90°: the tiles now sit at (0,1.5,0) and (-1,1.5,0),
    // the vector is (-1,0,0), its negative (1,0,0), and ChooseSlice answers axis 2, direction -1,
    // which takes the turn back.
    if (type == SpinType::Undo) {
        swipe = -swipe;
    } else if (type == SpinType::Swipe) {
        // With tiles one unit apart, a neighbour on the same face is 1 away and one round an edge
        // about 0.71, so both pass; a diagonal at 1.41 is refused.
        if (glm::length(swipe) > 1.1f)
            return false;  // not neighbours
        // Recorded before the turn is asked for, so a swipe during another turn is kept too.
        preEndOb.emplace_back(&endPos);
        // The two lists grow and shrink together, entry for entry: Backwards pops one from each,
        // and GetBackwardsCount reads the size of this one alone.
        preMoveOb.emplace_back(&touchedTile);
    }
    const Vector3 relativePosToFace = root.InverseTransformPoint(touchedTile.transform().position());
    FillObjectsInRot(touchedTile, relativePosToFace, swipe, type);
    return true;
}

// The largest coordinate of r names the face, the larger swipe component along that face gives the
// heading, and the slice turns about the remaining axis. For r = (1.5,0,1) and s = (0,1,0) the
// face is +x and the heading y, so the answer is axis 2, direction 1. On the opposite face the
// same swipe needs the opposite sign. Ties between faces fall through to the z rows.
CubeMotion::SliceChoice CubeMotion::ChooseSlice(const Vector3& r, const Vector3& s)
{
    const float ax = std::fabs(r.x), ay = std::fabs(r.y), az = std::fabs(r.z);
    // In every row a turn of direction × 90° carries the touched tile the way the finger went.
    if (ax > ay && ax > az) {
        if (std::fabs(s.y) > std::fabs(s.z))
            return {2, r.x > 0 ? (s.y > 0 ? 1 : -1) : (s.y > 0 ? -1 : 1)};
        return {1, r.x > 0 ? (s.z < 0 ? 1 : -1) : (s.z < 0 ? -1 : 1)};
    }
    if (ay > ax && ay > az) {
        if (std::fabs(s.z) > std::fabs(s.x))
            return {0, r.y > 0 ? (s.z < 0 ? -1 : 1) : (s.z < 0 ? 1 : -1)};
        return {2, r.y > 0 ? (s.x > 0 ? -1 : 1) : (s.x > 0 ? 1 : -1)};
    }
    if (std::fabs(s.x) > std::fabs(s.y))
        return {1, r.z > 0 ? (s.x > 0 ? 1 : -1) : (s.x > 0 ? -1 : 1)};
    return {0, r.z >= 0 ? (s.y > 0 ? -1 : 1) : (s.y > 0 ? 1 : -1)};
}

void CubeMotion::FillObjectsInRot(GameObject& touchedObject, const Vector3& relativePosToFace, const Vector3& swipe,
                                  SpinType /*type*/)
{
    // One carrier serves all turns, so a second slice must not be hung on it midway.
    if (isRotating)
        return;
    Transform& root = *myTransform;
    Transform* cubelet = touchedObject.transform().parent();
    if (cubelet == nullptr)
        return;
    const Vector3 c = root.InverseTransformPoint(cubelet->position());
    const SliceChoice choice = ChooseSlice(relativePosToFace, swipe);
    // Rounding absorbs float drift, so 0.9998 and 1.0001 are both layer 1. The comparison with
    // localPosition below needs the cubes to hang directly from the root, as resetRotObject leaves
    // them after a turn.
    const int layer = Mathf::RoundToInt(c[choice.axis]);

    GameObject* mainPlayer = nullptr;
    if (GameController* gc = gameController.Get())
        mainPlayer = gc->MainPlayer();
    std::vector<GameObject*> slice;
    for (const Ref<GameObject>& ref : cubeObjects) {
        GameObject* cube = ref.Get();
        if (cube == nullptr)
            continue;
        if (Mathf::RoundToInt(cube->transform().localPosition[choice.axis]) != layer)
            continue;
        if (mainPlayer != nullptr) {
            const Vector3 d = cube->transform().position() - mainPlayer->transform().position();
            // 0.36 is 0.6 squared: the main player falls when it is within 0.6 of the centre of a
            // cube in the turning layer. Cubes of other layers were skipped above and cannot cause
            // it.
            if (glm::dot(d, d) < 0.36f)
                if (CharacterMovement* movement = mainPlayer->GetComponent<CharacterMovement>())
                    movement->PlayerFall();
        }
        slice.push_back(cube);
    }
    for (GameObject* cube : slice)
        cube->transform().SetParent(rotObjectTransform.Get(), true);
    StartRoutine(lerpRot(choice.direction, choice.axis));
}

// Takes the first non-zero angle, which works because a slice turns about one axis only. Negative
// turns read back as 270 to 360 and are shifted down by 270: 330 becomes 60, which is 15 from the
// middle, so t is 1/3 and the scale about 1.13, the same as at 30. Exactly 90 becomes -180, and
// the clamp on t still gives 1.
float CubeMotion::PopOutScale(const Vector3& e)
{
    const float x = Clean(e.x), y = Clean(e.y), z = Clean(e.z);
    float a = x > 0 ? x : (y > 0 ? y : z);
    if (a >= 90.0f)
        a -= 270.0f;
    const float t = std::min(1.0f, std::fabs(a - 45.0f) / 45.0f);
    return 1.2f - 0.2f * t;
}

// Runs one quarter turn over several frames; at the default speed of 360 it takes about a quarter
// of a second. isRotating stays set until the cubes are back under the root, which keeps
// FillObjectsInRot from picking a new layer out of half-turned cubes.
Routine CubeMotion::lerpRot(int direction, int axis)
{
    isRotating = true;
    OnTurn.Invoke();
    if (OnTurn.SubscriberCount() > 0)
        Log::Info("cubemotion");
    const float angle = static_cast<float>(direction) * 90.0f;
    Quaternion goal;
    switch (axis) {
    case 0: goal = Rotation::Euler(angle, 0, 0); break;
    case 1: goal = Rotation::Euler(0, angle, 0); break;
    case 2: goal = Rotation::Euler(0, 0, angle); break;
    default: isRotating = false; co_return;
    }
    for (;;) {
        // Fetched anew on every pass, since the carrier can be destroyed while the routine waits
        // for the next frame.
        Transform* carrier = rotObjectTransform.Get();
        if (carrier == nullptr)
            co_return;
        if (Rotation::Angle(carrier->localRotation, goal) <= sameRotationDegrees)
            break;
        carrier->localRotation = Rotation::RotateTowards(carrier->localRotation, goal, speed * Time::deltaTime);
        carrier->localScale = Vector3(PopOutScale(carrier->localEulerAngles()));
        co_await Wait::NextFrame();
    }
    if (Transform* carrier = rotObjectTransform.Get()) {
        // The exact goal and a scale of one must be in place before the cubes leave the carrier.
        // Otherwise they would carry the leftover angle or swell into the root's frame, and the
        // errors would add up from twist to twist.
        carrier->localRotation = goal;
        carrier->localScale = Vec3::one;
    }
    resetRotObject();
    // The graph follows the tiles that just moved.
    NavMesh::MarkDirty();
    // Reached by every completed turn, so undos and shuffle turns are counted as well as swipes.
    if (GameController* gc = gameController.Get())
        gc->TwistUsed(true);
    // The flags drop before OnTurnFinished is raised, so a listener can already ask for the next
    // turn. Clearing isSpin also releases the waiting loop in RandomShuffleing.
    isRotating = false;
    isSpin = false;
    isMovingBackwards = false;
    OnTurnFinished.Invoke();
    AfterRotation(false);
}

void CubeMotion::resetRotObject()
{
    Transform* carrier = rotObjectTransform.Get();
    if (carrier == nullptr)
        return;
    // A copy of the child list, because SetParent changes the carrier's own list while the loop
    // runs.
    const std::vector<Transform*> slice = CubesInTansform(*carrier);
    for (Transform* cube : slice)
        cube->SetParent(myTransform.Get(), true);
    // The next slice must start from a zero angle, or its turn to the goal would be too short or
    // too long.
    carrier->localRotation = Rotation::identity;
    // Kept last, where start-up put it, so listing the cube root's children can leave it out.
    carrier->SetAsLastSibling();
}

std::vector<Transform*> CubeMotion::CubesInTansform(Transform& transformToSearchIn) const
{
    std::vector<Transform*> found(transformToSearchIn.Children().begin(), transformToSearchIn.Children().end());
    if (transformToSearchIn.CompareTag("BaseCube") && !found.empty())
        found.pop_back();  // the carrier
    return found;
}

void CubeMotion::Backwards()
{
    if (isMovingBackwards || preMoveOb.empty())
        return;
    // A turn already running would swallow the undo's turn while its record is dropped: wait.
    if (isRotating)
        return;
    isMovingBackwards = true;
    GameObject* touched = preMoveOb.back().Get();
    GameObject* end = preEndOb.back().Get();
    preMoveOb.pop_back();
    preEndOb.pop_back();
    // If either tile is gone, the record is used up without a turn, and the flag is cleared here
    // because no lerpRot will do it.
    if (touched == nullptr || end == nullptr) {
        isMovingBackwards = false;
        return;
    }
    SpinSide(*touched, *end, SpinType::Undo);
}

void CubeMotion::RandomShuffle() { StartRoutine(RandomShuffleing()); }

// Makes 3 to 8 random turns one after another. The undo lists are emptied first and Shuffle turns
// are not recorded, so the player cannot undo the shuffle. isSchuffleing stays set between the
// turns too, so IsCubeRotating does not flicker to false.
Routine CubeMotion::RandomShuffleing()
{
    isSchuffleing = true;
    preMoveOb.clear();
    preEndOb.clear();
    const int n = Random::Range(3, 9);
    std::vector<Ref<GameObject>> faces;
    for (GameObject* face : GameObject::FindGameObjectsWithTag("Face"))
        faces.emplace_back(face);
    // With fewer than two faces the redraw loop below could never find two different indices.
    if (faces.size() < 2) {
        isSchuffleing = false;
        co_return;
    }
    const int count = static_cast<int>(faces.size());
    for (int step = 0; step < n; ++step) {
        isSpin = true;
        int i = 0, j = 0;
        do {
            i = Random::Range(0, count);
            co_await Wait::NextFrame();
            j = Random::Range(0, count);
            co_await Wait::NextFrame();
        } while (i == j);
        GameObject* a = faces[static_cast<size_t>(i)].Get();
        GameObject* b = faces[static_cast<size_t>(j)].Get();
        // The pair need not be neighbours; its vector only serves to choose a slice and a
        // direction.
        if (a != nullptr && b != nullptr)
            SpinSide(*a, *b, SpinType::Shuffle);
        else
            isSpin = false;
        co_await Wait::NextFrame();
        // Waits for lerpRot to clear isSpin; a turn requested earlier would be dropped by
        // FillObjectsInRot.
        while (isSpin)
            co_await Wait::NextFrame();
    }
    isSchuffleing = false;
}

void CubeMotion::RotateCubeAroudAxis(const Vector2& dir, GameObject& camera)
{
    // The first drag of the level only arms the drag.
    if (!firstRun) {
        firstRun = true;
        return;
    }
    Transform& root = *myTransform;
    const Vector3 centre = root.position();
    // The camera's axes are used so that the cube follows the drag on screen however it is already
    // turned.
    root.RotateAround(centre, camera.transform().up(), dir.x * CubeRotationSpeed * Time::deltaTime);
    root.RotateAround(centre, camera.transform().right(), -dir.y * CubeRotationSpeed * Time::deltaTime);
}

void CubeMotion::RotateCubeAroud2FingerAxis(const Vector3& currentDir, const Vector3& prevdir)
{
    Transform* pivot = myTransform->parent();
    if (pivot == nullptr)
        return;
    const float a = std::atan2(currentDir.y, currentDir.x);
    const float b = std::atan2(prevdir.y, prevdir.x);
    // Angle change in radians, negative when the fingers turn counter-clockwise: from (1,0) to
    // (0,1) gives about -1.57. A change of 0.02 at 60 frames per second turns the pivot by about
    // 1.1 degrees with the default speed.
    const float d = b - a;
    pivot->Rotate(Vector3(0, 0, d * zRotSpeed * Time::deltaTime * 100.0f), Space::Self);
}

// Lifts the cube off the pivot, straightens the pivot and hangs the cube back, so the step below
// turns about unrotated axes instead of ones tilted by earlier turns. The axis numbers differ from
// those in lerpRot: here 2 means x and 1 means y, and other values turn nothing.
void CubeMotion::RotateCubeAroudGivenAxisInTime(int axis, int direction)
{
    Transform& root = *myTransform;
    Transform* pivot = root.parent();
    if (pivot == nullptr)
        return;
    root.SetParent(pivot->parent(), true);
    pivot->SetRotation(Rotation::identity);
    root.SetParent(pivot, true);
    const float degrees = holdRotSpeed * static_cast<float>(direction) * Time::deltaTime;
    if (axis == 2)
        pivot->Rotate(Vector3(degrees, 0, 0), Space::Self);
    else if (axis == 1)
        pivot->Rotate(Vector3(0, degrees, 0), Space::Self);
}

void CubeMotion::ResetCubeRot() { StartRoutine(FocusAstronaut()); }

// Hangs the whole cube on a temporary carrier that has the astronaut's rotation, then turns that
// carrier to the goal. The astronaut rides along rigidly, so it ends with the carrier's rotation.
// cubeMoving on PlayerInput is set for the duration. At the default speed even a half turn takes
// about 0.75 seconds.
Routine CubeMotion::FocusAstronaut()
{
    PlayerInput* input = PlayerInput::instance.Get();
    if (input != nullptr)
        input->cubeMoving = true;
    Transform* pivot = myTransform->parent();
    GameObject* astronaut = player.Get();
    if (pivot == nullptr || astronaut == nullptr) {
        if (input != nullptr)
            input->cubeMoving = false;
        co_return;
    }
    GameObject& carrierObject = GameObject::Create("focusCarrier", pivot);
    Ref<GameObject> carrierRef(&carrierObject);
    Transform& carrier = carrierObject.transform();
    carrier.localPosition = Vec3::zero;
    // The astronaut's rotation as seen from the pivot (read without re-parenting it, which
    // would move it among its tile's children).
    carrier.localRotation = Rotation::Inverse(pivot->rotation()) * astronaut->transform().rotation();
    myTransform->SetParent(&carrier, true);

    const Vector3 f = Vector3(0, 1, 0) - carrier.position();
    Quaternion look;
    // LookRotation needs a heading that is not parallel to up. A pivot at the origin gives f =
    // (0,1,0), which is parallel, so this branch handles it; a zero f has no direction at all and
    // gets the identity.
    if (glm::length(glm::cross(Vec3::Normalized(f), Vec3::up)) < 1e-4f || glm::length(f) < 1e-6f)
        look = glm::length(f) < 1e-6f ? Rotation::identity
                                      : Rotation::FromToRotation(Vec3::forward, f);  // heading open: the shortest turn
    else
        look = Rotation::LookRotation(f, Vec3::up);
    // The inverse takes local up to forward and look takes forward to f, so together they point
    // the astronaut's up along f.
    const Quaternion goal = look * Rotation::Inverse(Rotation::LookRotation(Vec3::up, Vec3::forward));

    for (;;) {
        GameObject* c = carrierRef.Get();
        if (c == nullptr)
            co_return;
        if (Rotation::Angle(c->transform().rotation(), goal) <= sameRotationDegrees)
            break;
        c->transform().SetRotation(
            Rotation::RotateTowards(c->transform().rotation(), goal, speedFocusAstornaut * Time::deltaTime));
        co_await Wait::NextFrame();
    }
    if (GameObject* c = carrierRef.Get()) {
        c->transform().SetRotation(goal);
        // The cube goes back to the pivot before the carrier is destroyed, as it would still be
        // the carrier's child otherwise.
        myTransform->SetParent(c->transform().parent(), true);
        Destroy(c);
    }
    if (PlayerInput* in = PlayerInput::instance.Get())
        in->cubeMoving = false;
}

void CubeMotion::AfterRotation(bool autoWalk)
{
    // Only the automatic walk to the flag needs the path; the game never asks for it.
    if (!autoWalk)
        return;
    Player* base = Player::basePlayer.Get();
    if (base == nullptr)
        return;
    CharacterMovement* movement = base->GetComponent<CharacterMovement>();
    if (movement == nullptr)
        return;
    // The walk goes to the flag's parent, the tile that carries it; without a flag or a parent
    // nothing starts.
    GameObject* flag = movement->GetPathToFlag();
    if (flag != nullptr && flag->transform().parent() != nullptr)
        movement->movePlayer(&flag->transform().parent()->gameObject(), true);
}
