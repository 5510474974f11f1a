// Buttons clicked through the event system and the touch/mouse module, as a player would:
// press and release over the button found by name.
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ExecuteEvents.h"
#include "tests/platform/ui/UIFixture.h"

#include <string>
#include <vector>

namespace {

// Simulated mouse and touch input drives the UI, and the tests check what reaches the buttons and
// handlers. One MouseFrame call is one step of the pointer, with its position and whether the
// button is held, and the effects show up in a click counter or in this journal. The journal is
// shared by the whole file, so a test that reads it empties it first. Listeners run within the
// step that delivers the release, so counts can be checked as soon as the call returns.
std::vector<std::string> journal;

class PointerJournal : public Behaviour,
                       public IPointerEnterHandler,
                       public IPointerExitHandler,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler {
public:
    // The object's name goes in front of the event, so an entry shows which object handled it,
    // even when the pointer was over one of its children.
    void OnPointerEnter(PointerEventData&) override { journal.push_back(name() + ".enter"); }
    void OnPointerExit(PointerEventData&) override { journal.push_back(name() + ".exit"); }
    void OnPointerDown(PointerEventData&) override { journal.push_back(name() + ".down"); }
    void OnPointerUp(PointerEventData&) override { journal.push_back(name() + ".up"); }
    void OnPointerClick(PointerEventData&) override { journal.push_back(name() + ".click"); }
    void OnBeginDrag(PointerEventData&) override { journal.push_back(name() + ".beginDrag"); }
    void OnDrag(PointerEventData&) override { journal.push_back(name() + ".drag"); }
    void OnEndDrag(PointerEventData&) override { journal.push_back(name() + ".endDrag"); }
};

class ButtonTest : public support::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        journal.clear();
        Canvas& canvas = MakeCanvas();
        MakeEventSystem();
        // The last two pairs are offset and size: the button spans 60 units to either side of the
        // canvas centre and 30 above and below it.
        Button& play = MakeButton("Play", canvas.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 60}});
        play.onClick.AddListener([this] { ++clicks; });
        Frame();
    }
    int clicks = 0;
};

TEST_F(ButtonTest, PressAndReleaseInsideClicksOnce)
{
    const Vector2 center = CenterOf("Play");
    MouseFrame(center, true);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(GameObject::Find("Play")->GetComponent<Button>()->isPressed());
    // The offset (20, 10) stays within the half size (60, 30), so the release still counts as a
    // click although the pointer has moved.
    MouseFrame(center + Vector2(20, 10), false);  // still inside
    EXPECT_EQ(clicks, 1);
    // The mouse button is already up here, so a further step without a press must not click again.
    MouseFrame(center, false);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NoClickWhenReleasedOutsideOrWhenNotInteractable)
{
    const Vector2 center = CenterOf("Play");
    MouseFrame(center, true);
    MouseFrame({5, 5}, false);
    EXPECT_EQ(clicks, 0);

    Button* play = GameObject::Find("Play")->GetComponent<Button>();
    play->interactable = false;
    Tap(center);
    EXPECT_EQ(clicks, 0);
    // The button's own flag is restored first, so that the group alone can be what blocks the
    // second tap.
    play->interactable = true;
    play->gameObject().AddComponent<CanvasGroup>().interactable = false;
    Tap(center);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(play->IsInteractable());
}

TEST_F(ButtonTest, DisabledButtonOnTopSwallowsTheTap)
{
    int behindClicks = 0;
    // The "Play" button is under a second, disabled one covering it.
    Canvas* canvas = GameObject::Find("Canvas")->GetComponent<Canvas>();
    // Created after "Play" under the same parent, the cover lies on top, and its 200x100 hides the
    // 120x60 button completely.
    Button& cover = MakeButton("Cover", canvas->transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
    cover.interactable = false;
    cover.onClick.AddListener([&behindClicks] { ++behindClicks; });
    Tap(CenterOf("Play"));
    // Neither counter moves: the disabled cover still takes the hit, and the tap does not fall
    // through to the button below.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(behindClicks, 0);
    // Once the cover stops blocking rays, the tap reaches the button below.
    cover.gameObject().GetComponent<Image>()->raycastTarget = false;
    Tap(CenterOf("Play"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AClickMaySwitchOffTheEventSystemAndDestroyTheButton)
{
    Button* play = GameObject::Find("Play")->GetComponent<Button>();
    GameObject* system = GameObject::Find("EventSystem");
    // The fixture's own listener was added earlier and counts this click. The new one then removes
    // the button and the event system while the click is still being delivered, so the dispatch
    // must survive losing both.
    play->onClick.AddListener([system, play] {
        system->SetActive(false);
        Destroy(play->gameObject());
    });
    Tap(CenterOf("Play"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(GameObject::Find("Play"), nullptr);
    system->SetActive(true);
    // With the event system back on, a press where the button used to be must not reach the
    // destroyed object.
    MouseFrame({200, 150}, true);
    MouseFrame({200, 150}, false);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TouchesClickLikeTheMouse)
{
    const Vector2 center = CenterOf("Play");
    // The touch is reported between BeginFrame and Frame, so the event system sees it in that
    // frame. The finger id 3 has to match in the down, the up and the query.
    Input::BeginFrame();
    Input::TouchDown(3, center);
    Frame();
    EXPECT_TRUE(EventSystem::current->IsPointerOverGameObject(3));
    Input::BeginFrame();
    Input::TouchUp(3, center);
    Frame();
    EXPECT_EQ(clicks, 1);
    // A lifted finger is over nothing any more.
    EXPECT_FALSE(EventSystem::current->IsPointerOverGameObject(3));
}

TEST_F(ButtonTest, ListenersCanBeRemoved)
{
    Button* play = GameObject::Find("Play")->GetComponent<Button>();
    int second = 0;
    // The returned id removes this one listener and leaves the fixture's in place: two taps give 2
    // clicks, but only 1 for the second listener.
    const int id = play->onClick.AddListener([&second] { ++second; });
    Tap(CenterOf("Play"));
    play->onClick.RemoveListener(id);
    Tap(CenterOf("Play"));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(second, 1);
    // This drops the fixture's listener too, so the third tap leaves the counter at 2.
    play->onClick.RemoveAllListeners();
    Tap(CenterOf("Play"));
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, PressedLookSqueezesTheLipAndDisabledLooksFlat)
{
    Button* play = GameObject::Find("Play")->GetComponent<Button>();
    Image* image = play->gameObject().GetComponent<Image>();
    // The second argument is the height of the lip, which the press squeezes.
    image->sprite = Sprite::Rounded(20, 10);
    MouseFrame(CenterOf("Play"), true);
    EXPECT_FLOAT_EQ(image->pressAmount, 1.0f);
    EXPECT_LT(image->tint.r, 1.0f);
    MouseFrame(CenterOf("Play"), false);
    // The press shows in full after one frame, but the way back is given 20 frames to settle
    // before it is checked.
    Frames(20);
    EXPECT_FLOAT_EQ(image->pressAmount, 0.0f);
    play->interactable = false;
    Frames(20);
    EXPECT_TRUE(image->flat);
    EXPECT_NEAR(image->tint.r, play->colors.disabledColor.r, 1e-3f);
    // Grey whatever its own colour.
    image->color = Color(1.0f, 0.6f, 0.0f);
    // The image's own red and blue are 1 and 0. Multiplying by a tint would leave blue at 0, so
    // nearly equal channels show that the colour itself has been greyed.
    const Color shown = image->drawColor();
    EXPECT_NEAR(shown.r, shown.b, 0.1f);
}

class EventOrderTest : public support::UITest {};

TEST_F(EventOrderTest, EnterDownUpClickExitInOrderAndDragsAreNotClicks)
{
    Canvas& canvas = MakeCanvas();
    MakeEventSystem();
    RectTransform& panel = MakeRect("panel", canvas.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
    panel.gameObject().AddComponent<Image>();
    panel.gameObject().AddComponent<PointerJournal>();
    // A child without handlers: its events bubble to the panel.
    MakeImage("icon", panel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}});
    journal.clear();
    // The pointer rests on the icon, yet the entries carry the panel's name. Hovering first gives
    // the enter event a step of its own, ahead of the press.
    MouseFrame({200, 150}, false);
    MouseFrame({200, 150}, true);
    MouseFrame({200, 150}, false);
    MouseFrame({5, 5}, false);
    EXPECT_EQ(journal, (std::vector<std::string>{"panel.enter", "panel.down", "panel.up", "panel.click", "panel.exit"}));

    journal.clear();
    MouseFrame({200, 150}, true);
    MouseFrame({203, 150}, true);  // under the drag threshold
    // A move of 40 from the press point passes the threshold and yields beginDrag and the first
    // drag in the same step. The release at 250 has moved again, so a second drag comes before up
    // and endDrag. No click follows, although the pointer is still over the panel.
    MouseFrame({240, 150}, true);
    MouseFrame({250, 150}, false);
    EXPECT_EQ(journal, (std::vector<std::string>{"panel.enter", "panel.down", "panel.beginDrag", "panel.drag", "panel.drag",
                                                 "panel.up", "panel.endDrag"}));
}

TEST_F(EventOrderTest, PointerOverUiIsReportedForTheMouse)
{
    Canvas& canvas = MakeCanvas();
    EventSystem& system = MakeEventSystem();
    MakeImage("box", canvas.transform());
    MouseFrame({200, 150}, false);
    EXPECT_TRUE(system.IsPointerOverGameObject());
    MouseFrame({10, 10}, false);
    EXPECT_FALSE(system.IsPointerOverGameObject());
}

TEST_F(EventOrderTest, OnlyTheFirstEventSystemIsCurrent)
{
    EventSystem& first = MakeEventSystem();
    EventSystem& second = MakeEventSystem();
    Frame();
    EXPECT_EQ(EventSystem::current.Get(), &first);
    // The second system must take over during SetActive itself, as no frame runs before the check.
    first.gameObject().SetActive(false);
    EXPECT_EQ(EventSystem::current.Get(), &second);
}

}  // namespace
