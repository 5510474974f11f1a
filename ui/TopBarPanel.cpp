// The in-level top bar.
#include "ui/TopBarPanel.h"

#include "platform/input/Input.h"
#include "platform/services/Analytics.h"
#include "play/GameController.h"
#include "play/GlassesMode.h"
#include "play/PlayerInput.h"
#include "ui/UiSounds.h"
#include "ui/Widgets.h"

#include <algorithm>
#include <cmath>

// Shows a level's time, twists and stars, and passes button presses on to the game controller and
// the player input. Build creates the widgets and fills in the references; Start then adds the
// star icons, reads the twist target and decides whether the AR button shows. Later updates change
// those widgets in place. The star row depends on both the icon count and the AR button's state,
// so adding an icon or running ShowArButton lays it out again.
TopBarPanel* TopBarPanel::Instance() { return Widgets::FindInstance(instance, "TopBarPanel"); }

void TopBarPanel::Awake()
{
    instance = this;
    // Fit the bar to the safe area, as fractions of the screen.
    if (Screen::width > 0 && Screen::height > 0) {
        const Rect a = Screen::safeArea;
        // An empty safe area leaves the anchors untouched. On a 1000 by 2000 screen, an area at y
        // 100 with the full width and a height of 1800 gives anchors (0, 0.05) and (1, 0.95).
        if (a.width > 0.0f && a.height > 0.0f) {
            auto& rt = static_cast<RectTransform&>(transform());
            rt.SetAnchors({a.x / Screen::width, a.y / Screen::height},
                          {(a.x + a.width) / Screen::width, (a.y + a.height) / Screen::height});
        }
    }
}

void TopBarPanel::Start()
{
    const GameController* gc = GameController::instance.Get();
    const int count = gc != nullptr ? gc->StarCount() : 0;
    for (int i = 0; i < count; ++i)
        AddStarIcon();
    // The target has to be set before the counter is written, because UpdateTwistCounter formats
    // its text with twistTarget.
    twistTarget = gc != nullptr ? TwistTarget(gc->mission) : 0;
    UpdateTwistCounter(gc != nullptr ? gc->twistsUsed : 0);
    // Phone AR only where the platform has it: an AR holder exists (the host offers an AR
    // service); without one (a desktop, a browser without WebXR) there is no button to press.
    // Whether this device can run AR is asked when the button is pressed, not here: asking
    // starts the platform's check and spends the run's wait, and a "no" shows the player an
    // error he never asked for.
    ShowArButton(ArMode::service != nullptr);
}

void TopBarPanel::ShowArButton(bool on)
{
    if (GameObject* b = arButton.Get())
        b->SetActive(on);
    if (GameObject* b = arButtonLoading.Get())
        b->SetActive(false);
    // This comes last because the layout reads whether the AR button is active.
    LayoutStars();
}

void TopBarPanel::LayoutStars()
{
    auto* stars = dynamic_cast<RectTransform*>(starContent.Get());
    // The cast also yields null when there is no star content, and the zero check keeps the
    // division by the icon count valid.
    if (stars == nullptr || stars->childCount() == 0)
        return;
    // The room ends 10 units before the AR button, or before the pause button without it.
    const GameObject* ar = arButton.Get();
    const bool arShown = ar != nullptr && ar->activeSelf();
    const float contentWidth = 1040.0f;
    // The 60 is half a button's width. With the AR button the end is 1040 - 215 - 60 - 10 = 755,
    // which leaves 180 units from the stars' x of 575; without it the end is 885 and the room 310.
    const float end = contentWidth - (arShown ? 215.0f : 85.0f) - 60.0f - 10.0f;
    const float room = end - stars->anchoredPosition().x;
    const int n = stars->childCount();
    // Three stars beside the AR button get a step of 180 / 3 = 60 and a size of 54, placed at 27,
    // 87 and 147. Without the button the caps apply: step 78, size 70.
    const float step = std::min(78.0f, room / static_cast<float>(n));
    const float size = std::min(70.0f, step - 6.0f);
    for (int i = 0; i < n; ++i)
        if (auto* icon = dynamic_cast<RectTransform*>(stars->GetChild(i))) {
            icon->SetSizeDelta({size, size});
            icon->SetAnchoredPosition({step * static_cast<float>(i) + size * 0.5f, 0.0f});
        }
}

int TopBarPanel::TwistTarget(const MissionData& mission)
{
    // The type loop is the outer one, so a MaxTwists challenge wins over an EqualTwists one
    // wherever it stands in the list. Within a type the first match counts.
    for (ChallengeType type : {ChallengeType::MaxTwists, ChallengeType::EqualTwists})
        for (const Challenge& c : mission.challenges)
            if (c.requirementType == type)
                return c.value;
    return 0;
}

std::string TopBarPanel::TwistText(int used, int target)
{
    return target > 0 ? std::to_string(used) + " / " + std::to_string(target) : std::to_string(used);
}

void TopBarPanel::OnDestroy()
{
    // Only the bar currently registered clears the pointer, so destroying an older bar cannot wipe
    // out a newer one.
    if (instance.Get() == this)
        instance = nullptr;
}

void TopBarPanel::AddStarIcon()
{
    using namespace Widgets;
    Transform* parent = starContent.Get();
    if (parent == nullptr)
        return;
    // Read before the new icon is added, so the first icon gets index 0. The position worked out
    // from it is provisional: LayoutStars below replaces it.
    const int index = parent->childCount();
    GameObject& icon = Box("StarIcon", parent, {0.0f, 0.5f}, {40.0f + 78.0f * static_cast<float>(index), 0.0f}, {70.0f, 70.0f});
    // A star still to find is hollow, a found one filled gold: the two differ by shape, not by
    // colour alone.
    AddImage(icon, Sprite::Icon(IconKind::StarOutline), Color(1.0f, 1.0f, 1.0f, 0.6f));
    // This has to stay the icon's first child: AddStars and LitStars find it with GetChild(0), and
    // its active flag is what marks the star as lit.
    GameObject& lit = Fill("Lit", &icon.transform());
    AddImage(lit, Sprite::Icon(IconKind::Star), UiPalette::gold);
    lit.SetActive(false);
    LayoutStars();
}

int TopBarPanel::LitStars() const
{
    int lit = 0;
    if (Transform* parent = starContent.Get())
        for (int i = 0; i < parent->childCount(); ++i) {
            Transform* icon = parent->GetChild(i);
            if (icon->childCount() > 0 && icon->GetChild(0)->gameObject().activeSelf())
                ++lit;
        }
    return lit;
}

void TopBarPanel::AddStars(int stars)
{
    // Raised before the content check, so listeners get the count even when there are no icons to
    // light, and unclamped when it exceeds the number of icons.
    Panels::TopBarPanel::OnUpdated.Invoke(stars);
    Transform* parent = starContent.Get();
    if (parent == nullptr)
        return;
    // The argument is a total, not an increment: 2 lights icons 0 and 1 and leaves them lit if
    // they already were. Nothing is switched off here, so a lower total changes no icon.
    for (int i = 0; i < stars && i < parent->childCount(); ++i) {
        Transform* icon = parent->GetChild(i);
        if (icon->childCount() > 0 && !icon->GetChild(0)->gameObject().activeSelf())
            icon->GetChild(0)->gameObject().SetActive(true);
    }
}

void TopBarPanel::UpdateTwistCounter(int amount)
{
    if (Text* t = twistAmount.Get())
        t->text = TwistText(amount, twistTarget);
}

std::string TopBarPanel::TimerText(float time)
{
    // Both casts drop the fraction, so 125.9 becomes 2 and 5, shown as 02:05. Minutes do not roll
    // over into hours: 3725 seconds gives 62 minutes and 5 seconds.
    const int minutes = static_cast<int>(time / 60.0f);
    const int seconds = static_cast<int>(std::fmod(time, 60.0f));
    return Widgets::TwoDigits(minutes) + ":" + Widgets::TwoDigits(seconds);
}

void TopBarPanel::UpdateTimer(float time)
{
    if (Text* t = timer.Get())
        t->text = TimerText(time);
}

void TopBarPanel::HideShowHome()
{
    // Each call flips the current state instead of setting one, so a second call undoes the first.
    if (GameObject* h = homeButton.Get())
        h->SetActive(!h->activeSelf());
}

void TopBarPanel::PauseClicked()
{
    Analytics::CustomEvent("PauseClicked");
    UiSounds::Play("ButtonClickedSound");
    if (GameController* gc = GameController::instance.Get())
        gc->ShowPause();
}

void TopBarPanel::ToggleArClicked()
{
    UiSounds::Play("ButtonClickedSound");
    PlayerInput* input = PlayerInput::instance.Get();
    // The loading face replaces the button only when AR is not yet active; a press that leaves AR
    // keeps the button in place.
    if (input != nullptr && !input->ArActive()) {
        if (GameObject* b = arButton.Get())
            b->SetActive(false);
        if (GameObject* b = arButtonLoading.Get())
            b->SetActive(true);
    }
    // The callbacks hold a Ref and check it when they run instead of capturing this, so they do
    // nothing once the bar can no longer be reached.
    Ref<TopBarPanel> self(this);
    auto restore = [self] {
        if (TopBarPanel* bar = self.Get()) {
            if (GameObject* b = bar->arButton.Get())
                b->SetActive(true);
            if (GameObject* b = bar->arButtonLoading.Get())
                b->SetActive(false);
        }
    };
    // Both callback arguments get the same function, so the button comes back whichever of them is
    // called. Without a player input it is restored at once.
    if (input != nullptr)
        input->ToggleAr(restore, restore);
    else
        restore();
}

TopBarPanel& TopBarPanel::Build(Transform* canvas)
{
    using namespace Widgets;
    GameObject& safe = Fill("TopBarPanel", canvas);
    TopBarPanel& bar = safe.AddComponent<TopBarPanel>();
    GameObject& content = Box("Content", &safe.transform(), {0.5f, 1.0f}, {0.0f, -24.0f}, {1040.0f, 150.0f}, {0.5f, 1.0f});
    Image& back = AddImage(content, Sprite::Rounded(75.0f), UiPalette::bar);
    back.shadowColor = Color(0.0f, 0.0f, 0.0f, 0.3f);
    bar.content = &content;

    bar.homeButton = &MakeButton("HomeButton", &content.transform(), {0.0f, 0.5f}, {85.0f, 4.0f}, {120.0f, 120.0f}, "",
                                 IconKind::Home, UiPalette::blue,
                                 [] {
                                     UiSounds::Play("ButtonClickedSound");
                                     if (GameController* gc = GameController::instance.Get())
                                         gc->GoHome();
                                 })
                          .gameObject();
    GameObject& clock = Box("Timer", &content.transform(), {0.0f, 0.5f}, {255.0f, 0.0f}, {180.0f, 100.0f});
    bar.timer = &AddText(clock, "00:00", 50, TextAnchor::MiddleCenter, UiPalette::white);
    // Room for "12 / 14": the twists used and the level's twist challenge.
    GameObject& twistBox = Box("Twists", &content.transform(), {0.0f, 0.5f}, {460.0f, 0.0f}, {210.0f, 100.0f});
    GameObject& twistIcon = Box("Icon", &twistBox.transform(), {0.0f, 0.5f}, {22.0f, 0.0f}, {44.0f, 44.0f});
    AddImage(twistIcon, Sprite::Icon(IconKind::Restart), Color(0.75f, 0.85f, 1.0f, 1.0f));
    GameObject& twistText = Fill("Count", &twistBox.transform());
    Rt(twistText).SetOffsetMin({50.0f, 0.0f});
    bar.twistAmount = &AddText(twistText, "0", 48, TextAnchor::MiddleLeft, UiPalette::white);
    // LayoutStars reads this x of 575 back as the start of the row, so moving the box changes the
    // room for the stars.
    GameObject& stars = Box("Stars", &content.transform(), {0.0f, 0.5f}, {575.0f, 0.0f}, {320.0f, 100.0f}, {0.0f, 0.5f});
    bar.starContent = &stars.transform();

    // The offsets of this button and the pause button, their width and the content width are
    // repeated as plain numbers in LayoutStars; change them together.
    bar.arButton = &MakeButton("ArButton", &content.transform(), {1.0f, 0.5f}, {-215.0f, 4.0f}, {120.0f, 120.0f}, "",
                               IconKind::AR, UiPalette::blue, [&bar] { bar.ToggleArClicked(); })
                        .gameObject();
    // Has the same anchor, offset and size as the AR button, so swapping the two does not shift
    // anything in the bar.
    GameObject& loading = Box("ArButtonLoading", &content.transform(), {1.0f, 0.5f}, {-215.0f, 4.0f}, {120.0f, 120.0f});
    AddImage(loading, Sprite::Rounded(36.0f), UiPalette::locked);
    Icon("Icon", &loading.transform(), IconKind::AR, Color(1, 1, 1, 0.5f), 30.0f);
    loading.SetActive(false);
    bar.arButtonLoading = &loading;
    MakeButton("PauseButton", &content.transform(), {1.0f, 0.5f}, {-85.0f, 4.0f}, {120.0f, 120.0f}, "", IconKind::Pause,
               UiPalette::gold, [&bar] { bar.PauseClicked(); });
    return bar;
}
