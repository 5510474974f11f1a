// The menu's 3D models as the screen draws them: level numbers in digit models, one or two
// digits placed as a number is read, on every released button of a planet's map; the planet
// menu's turning planet standing in the focused card's place and sliding to the next planet when
// the focus moves. What is drawn is read from the interface's draw list, the triangles the
// renderer gets.
#include "UiFixtures.h"
#include "platform/core/Templates.h"
#include "platform/ui/UI.h"
#include "scenery/models/Models.h"
#include "ui/LevelNumber.h"
#include "ui/LevelPanelBlock.h"
#include "ui/LevelPanelButton.h"
#include "ui/LevelScroller.h"
#include "ui/LevelSelectionPlanet.h"
#include "ui/MenuScene.h"
#include "ui/ModelGraphic.h"
#include "ui/PlanetMenuModels.h"
#include "ui/PlanetMenuRotator.h"
#include "ui/PlanetPicture.h"

using uifixtures::UiTest;

namespace {

class MenuModelsTest : public UiTest {
protected:
    void OpenMenu()
    {
        Open(MenuScene::name, [](Scene& scene) { MenuScene::Build(scene); });
        Frame();
    }
    // The drawn triangles' corners inside `r` (screen pixels) whose colour passes `wanted`.
    static int DrawnInside(const Rect& r, const std::function<bool(uint8_t, uint8_t, uint8_t)>& wanted)
    {
        static UIDrawList list;
        UI::BuildDrawList(list);
        int n = 0;
        for (const UIVertex& v : list.vertices) {
            const uint8_t red = v.color & 0xff, green = (v.color >> 8) & 0xff, blue = (v.color >> 16) & 0xff,
                          alpha = (v.color >> 24) & 0xff;
            if (alpha > 200 && v.position.x > r.x && v.position.x < r.x + r.width && v.position.y > r.y &&
                v.position.y < r.y + r.height && wanted(red, green, blue))
                ++n;
        }
        return n;
    }
    static Rect ScreenRect(const Transform& t) { return static_cast<const RectTransform&>(t).WorldRect(); }
};

struct NumberCase {
    int number;
    std::string shown;
    std::vector<float> digitX;  // tens first
};

TEST_F(MenuModelsTest, ALevelNumberIsMadeOfOneOrTwoDigitModelsReadFromTheFront)
{
    Models::RegisterDigitTemplates();
    const NumberCase cases[] = {
        {0, "0", {0.0f}}, {7, "7", {0.0f}}, {10, "10", {0.2f, -0.2f}}, {20, "20", {0.2f, -0.2f}}, {99, "99", {0.2f, -0.2f}},
        {100, "", {}},    {-1, "", {}},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.number);
        GameObject& go = GameObject::Create("Number");
        LevelNumber& number = go.AddComponent<LevelNumber>();
        number.levelNumber = c.number;
        number.offset = 0.5f;
        Frame();
        EXPECT_EQ(number.Shown(), c.shown);
        ASSERT_EQ(go.transform().childCount(), static_cast<int>(c.digitX.size()));
        for (int i = 0; i < go.transform().childCount(); ++i) {
            const Transform* digit = go.transform().GetChild(i);
            EXPECT_EQ(digit->gameObject().name, "Numbers/" + c.shown.substr(static_cast<size_t>(i), 1));
            EXPECT_FLOAT_EQ(digit->localPosition.x, c.digitX[static_cast<size_t>(i)]);
            EXPECT_FLOAT_EQ(digit->localPosition.y, -0.18f);
            EXPECT_FLOAT_EQ(digit->localPosition.z, 1.1f);  // offset + 0.6
        }
        Destroy(go);
        Frame();
    }
}

TEST_F(MenuModelsTest, EveryReleasedButtonOfAMapShowsItsDayInDigitsTheScreenDraws)
{
    LevelManager::HighestLevel(112);
    OpenMenu();
    LevelPanel::Instance()->ShowSelectedPlanet(LevelManager::GetMissionBlockByLevelId(101), 1);
    Frame();
    LevelPanelBlock* map = FindObjectOfType<LevelPanelBlock>(true);
    ASSERT_NE(map, nullptr);
    int drawn = 0;
    for (size_t i = 0; i < map->buttons.size(); ++i) {
        const int day = static_cast<int>(i) + 1;
        SCOPED_TRACE(day);
        LevelPanelButton* b = map->buttons[i].Get();
        const LevelNumber* number = b->number->GetComponentInChildren<LevelNumber>(true);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(b->number->activeSelf(), day <= 12) << "a locked level shows its lock, not its number";
        if (day <= 12) {
            EXPECT_EQ(number->Shown(), std::to_string(day));
        }
        const Rect r = ScreenRect(b->number->transform());
        // Only the buttons scrolled into the map's view are drawn.
        if (day > 12 || r.y < 0.0f || r.y + r.height > float(Screen::height) - 150.0f)
            continue;
        ++drawn;
        // The cream faces and the dark rim of the digits, inside the button.
        EXPECT_GT(DrawnInside(r, [](uint8_t red, uint8_t green, uint8_t blue) { return red > 150 && green > 140 && blue > 100; }),
                  20);
        EXPECT_GT(DrawnInside(r, [](uint8_t red, uint8_t green, uint8_t blue) { return red < 40 && green < 45 && blue < 80; }),
                  20);
    }
    EXPECT_GE(drawn, 3) << "the map's view shows too few released buttons to check";
}

TEST_F(MenuModelsTest, ThePlanetMenuShowsTheFocusedPlanetAsAModelAndSlidesToTheNextOne)
{
    LevelManager::HighestLevel(205);
    OpenMenu();
    Frame();
    PlanetMenuModels* models = FindObjectOfType<PlanetMenuModels>(true);
    LevelScroller* scroller = LevelScroller::instance.Get();
    ASSERT_NE(models, nullptr);
    ASSERT_NE(scroller, nullptr);
    // The carousel starts on the planet of the highest level.
    EXPECT_EQ(models->ShownPlanet(), 2);
    const Transform& planets = models->rotator->transform();
    EXPECT_TRUE(planets.GetChild(1)->gameObject().activeSelf());
    EXPECT_FALSE(planets.GetChild(0)->gameObject().activeSelf());
    // The model stands where the card's flat picture would, which gives way.
    LevelSelectionPlanet* focused = scroller->tempObject.Get();
    ASSERT_NE(focused, nullptr);
    EXPECT_FALSE(focused->planetButton->enabled());
    const Rect area = ScreenRect(models->transform());
    const Color ground = PlanetPicture::PaletteOf(2).ground;
    auto nearGround = [ground](uint8_t red, uint8_t green, uint8_t blue) {
        auto near = [](uint8_t v, float c) { return std::abs(static_cast<float>(v) - c * 255.0f) < 70.0f; };
        return near(red, ground.r) && near(green, ground.g) && near(blue, ground.b);
    };
    EXPECT_GT(DrawnInside(area, nearGround), 100) << "no planet drawn in the focused card's place";

    // Planet 3 comes into focus: its model slides in and planet 2's goes.
    scroller->SetFocuse(scroller->objects[2].Get());
    Seconds(1.0f);
    EXPECT_EQ(models->ShownPlanet(), 3);
    EXPECT_TRUE(planets.GetChild(2)->gameObject().activeSelf());
    EXPECT_NEAR(planets.GetChild(2)->localPosition.y, models->rotator->activeYPos, 1e-3f);
    EXPECT_FALSE(planets.GetChild(1)->gameObject().activeSelf());
    EXPECT_FALSE(models->rotator->IsAnimationActive());
    EXPECT_TRUE(focused->planetButton->enabled()) << "the card that lost the focus shows its picture again";
    EXPECT_FALSE(scroller->objects[2]->planetButton->enabled());
}

}  // namespace
