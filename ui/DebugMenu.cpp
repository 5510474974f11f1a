// The developer page.
#include "ui/DebugMenu.h"

#include "data/store/SaveManager.h"
#include "platform/ui/Image.h"
#include "ui/Widgets.h"

// Shows one button per developer switch and flips the matching static flag in SaveManager when it
// is pressed. The flags hold the state and the page only mirrors it: Start colours the five
// buttons from them, and ButtonClick flips one flag and recolours its button through Colour.
void DebugMenu::Colour(Button* b, bool on) const
{
    if (b == nullptr)
        return;
    // The image is set along with the button's normal colour, so the two agree from the moment of
    // the change.
    b->colors.normalColor = on ? activeColor : baseColor;
    if (Image* i = b->gameObject().GetComponent<Image>())
        i->color = on ? activeColor : baseColor;
}

// The flags are static and can already be on when a page is created, so the colours are read from
// them rather than assumed off.
void DebugMenu::Start()
{
    Colour(turnsButton.Get(), SaveManager::freeTurns);
    Colour(livesButton.Get(), SaveManager::infiniteLive);
    Colour(levelsButton.Get(), SaveManager::allLevels);
    Colour(itemButton.Get(), SaveManager::freeItems);
    Colour(fps.Get(), SaveManager::fps);
}

void DebugMenu::ButtonClick(int id)
{
    // The switch only picks a flag and its button; the flip and the recolouring below are shared
    // by the five cases.
    bool* flag = nullptr;
    Button* button = nullptr;
    switch (id) {
    case 1:
        flag = &SaveManager::freeTurns;
        button = turnsButton.Get();
        break;
    case 2:
        flag = &SaveManager::infiniteLive;
        button = livesButton.Get();
        break;
    case 3:
        flag = &SaveManager::allLevels;
        button = levelsButton.Get();
        break;
    case 4:
        flag = &SaveManager::freeItems;
        button = itemButton.Get();
        break;
    case 5:
        flag = &SaveManager::fps;
        button = fps.Get();
        break;
    // An unknown id leaves here, before the null flag pointer would be dereferenced.
    default: return;
    }
    *flag = !*flag;
    Colour(button, *flag);
}

DebugMenu& DebugMenu::Build(Transform* page)
{
    using namespace Widgets;
    GameObject& root = Fill("DebugMenu", page);
    DebugMenu& d = root.AddComponent<DebugMenu>();
    GameObject& card = Box("Card", &root.transform(), {0.5f, 0.5f}, {0.0f, 80.0f}, {960.0f, 1090.0f});
    Card(card);
    Label("Title", &Box("TitleBox", &card.transform(), {0.5f, 1.0f}, {0.0f, -90.0f}, {900.0f, 110.0f}).transform(), "Developer",
          72, TextAnchor::MiddleCenter, UiPalette::ink);
    // The order sets the ids: "All levels" at index 2 gets id 3, which must be the allLevels case
    // in ButtonClick. Moving a row without changing the switch would make a label flip another
    // flag.
    const std::pair<const char*, Ref<Button>*> buttons[] = {{"Free turns", &d.turnsButton},
                                                            {"Infinite lives", &d.livesButton},
                                                            {"All levels", &d.levelsButton},
                                                            {"Free items", &d.itemButton},
                                                            {"Show FPS", &d.fps}};
    for (int i = 0; i < 5; ++i) {
        // A copy for each pass, captured by value, so each callback keeps its own id after the
        // loop has ended.
        const int id = i + 1;
        Button& b = MakeButton(std::string("DebugButton") + std::to_string(id), &card.transform(), {0.5f, 1.0f},
                               {0.0f, -260.0f - 170.0f * static_cast<float>(i)}, {760.0f, 130.0f}, buttons[i].first,
                               IconKind::None, d.baseColor, [&d, id] { d.ButtonClick(id); });
        *buttons[i].second = &b;
    }
    return d;
}
