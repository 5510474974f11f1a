// The level's comfort buttons; see the header.
#include "ui/ComfortButtons.h"

#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "play/CubeMotion.h"
#include "play/GameController.h"
#include "play/LevelHint.h"
#include "ui/UiSounds.h"
#include "ui/Widgets.h"

#include <cmath>

namespace {
// The gate in front of the actions here: it gives the controller only while one exists and is not
// stopped, and null otherwise, so a caller can test and use the result in one step. The buttons
// and the desktop keys both end up behind it.
GameController* Playing()
{
    GameController* gc = GameController::instance.Get();
    return gc != nullptr && !gc->GetStop() ? gc : nullptr;
}

// Without a cube the answer is false, so a missing cube does not block an undo.
bool CubeTurning()
{
    const CubeMotion* cube = CubeMotion::instance.Get();
    return cube != nullptr && cube->IsCubeRotating();
}
}  // namespace

void ComfortButtons::Awake()
{
    instance = this;
    // Inside the safe area, as the top bar.
    if (Screen::width > 0 && Screen::height > 0) {
        const Rect a = Screen::safeArea;
        if (a.width > 0.0f && a.height > 0.0f) {
            auto& rt = static_cast<RectTransform&>(transform());
            // Anchors are fractions of the screen. A safe area from y = 120 with height 2160 on a
            // screen 2400 high gives 0.05 and 0.95. The size checks above prevent a division by
            // zero and an area collapsed to nothing.
            rt.SetAnchors({a.x / Screen::width, a.y / Screen::height},
                          {(a.x + a.width) / Screen::width, (a.y + a.height) / Screen::height});
        }
    }
}

void ComfortButtons::OnDestroy()
{
    if (instance == this)
        instance.Reset();
}

void ComfortButtons::UndoClicked()
{
    // The Z key arrives here without passing the button's interactable flag, so the conditions are
    // tested again. A press during a turn is dropped without a sound, not queued.
    GameController* gc = Playing();
    if (gc == nullptr || gc->UndosLeft() == 0 || CubeTurning())
        return;
    UiSounds::Play("ButtonClickedSound");
    gc->Undo();
}

void ComfortButtons::RecentreClicked()
{
    if (Playing() == nullptr)
        return;
    UiSounds::Play("ButtonClickedSound");
    if (CubeMotion* cube = CubeMotion::instance.Get())
        cube->ResetCubeRot();
}

void ComfortButtons::HintClicked()
{
    if (Playing() == nullptr)
        return;
    UiSounds::Play("ButtonClickedSound");
    if (LevelHint* hint = LevelHint::instance.Get())
        hint->Show();
}

void ComfortButtons::Update()
{
    const GameController* gc = GameController::instance.Get();
    if (Button* undo = undoButton.Get()) {
        // A turning cube is not part of this test: the button stays lit during a turn and
        // UndoClicked ignores the tap.
        undo->interactable = gc != nullptr && !gc->GetStop() && gc->UndosLeft() > 0;
        // While a hint offers the way back, the button to press pulses.
        const LevelHint* hint = LevelHint::instance.Get();
        const bool offered = hint != nullptr && hint->Shown() != nullptr && !hint->OnPath();
        // The clock returns to zero when the offer ends, so the next pulse starts from normal
        // size. It uses unscaled time, so the time scale does not change its pace.
        pulseClock = offered ? pulseClock + Time::unscaledDeltaTime : 0.0f;
        // The absolute sine swings the scale between 1 and 1.12, with a beat every pi / 5, about
        // 0.63 seconds.
        undo->transform().localScale = Vector3(offered ? 1.0f + 0.12f * std::fabs(std::sin(pulseClock * 5.0f)) : 1.0f);
    }
    // The desktop's keys for the same actions (Esc and Enter belong to the panels).
    if (Input::GetKeyDown(KeyCode::Z))
        UndoClicked();
    if (Input::GetKeyDown(KeyCode::H))
        HintClicked();
    // Restart has no button in this column, so it goes to the controller directly, behind the same
    // gate.
    if (Input::GetKeyDown(KeyCode::R))
        if (GameController* playing = Playing())
            playing->Restart();
}

ComfortButtons& ComfortButtons::Build(Transform* canvas)
{
    using namespace Widgets;
    GameObject& safe = Fill("ComfortButtons", canvas);
    ComfortButtons& buttons = safe.AddComponent<ComfortButtons>();
    // A column at the right edge, above the hint bubble and clear of the planet's middle.
    const Vector2 size{120.0f, 120.0f};
    // Offsets count from the bottom right corner of the safe area. Steps of 140 between buttons
    // 120 high leave gaps of 20.
    buttons.hintButton = &MakeButton("HintButton", &safe.transform(), {1.0f, 0.0f}, {-90.0f, 760.0f}, size, "?", IconKind::None,
                                     UiPalette::gold, [&buttons] { buttons.HintClicked(); });
    buttons.recentreButton = &MakeButton("RecentreButton", &safe.transform(), {1.0f, 0.0f}, {-90.0f, 620.0f}, size, "",
                                         IconKind::User, UiPalette::blue, [&buttons] { buttons.RecentreClicked(); });
    buttons.undoButton = &MakeButton("UndoButton", &safe.transform(), {1.0f, 0.0f}, {-90.0f, 480.0f}, size, "",
                                     IconKind::ArrowLeft, UiPalette::blue, [&buttons] { buttons.UndoClicked(); });
    return buttons;
}
