// A planet's level map.
#include "ui/LevelPanelBlock.h"

#include "data/cloud/FriendsPlacement.h"
#include "platform/input/Input.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "progression/LevelId.h"
#include "progression/LevelManager.h"
#include "scenery/models/Models.h"
#include "ui/LevelPanel.h"
#include "ui/LevelPanelButton.h"
#include "ui/UiSounds.h"
#include "ui/Widgets.h"

#include <cmath>

// Fills and scrolls the map of a single planet. Build creates a fixed set of buttons and two path
// lines once, and SetButtonsAndShowPanel reuses them for whichever planet is opened: it opens or
// blocks each button, collects the path points, scrolls to the level in focus and finally places
// friends. The friends' list comes through this replaceable function, so the map does not depend
// on where it is kept. ReturnClicked hides the map and hands control back to the level page.
std::function<const std::vector<FriendsPlacement>*()> LevelPanelBlock::friendPlacements = [] {
    return FriendsProgress::FriendsPlacementList();
};

Vector2 LevelPanelBlock::ButtonPosition(int day)
{
    // A gentle S-curve climbing the map, far enough apart that a button's medals stay clear of
    // the next button.
    const float t = static_cast<float>(day - 1);
    // Day 1 sits at (0, 220) and day 2 at about (219, 490). Day 20 reaches a height of 220 + 19 *
    // 270 = 5350, which still fits in mapHeight; a larger step or more days needs a taller map.
    return Vector2(std::sin(t * 0.9f) * 280.0f, 220.0f + t * 270.0f);
}

void LevelPanelBlock::SetButtonsAndShowPanel(int idBlock, const MissionBlock& blockData, int focusedLevelId)
{
    std::vector<Vector2> played, lockedPath;
    Vector2 last(0.0f);
    bool sawLocked = false;
    const int h = LevelManager::HighestLevel();
    if (Text* t = planetName.Get())
        t->text = "planet " + blockData.missionName;
    // Bounded by both lists, since a planet may have fewer missions than there are buttons.
    for (size_t i = 0; i < blockData.missions.size() && i < buttons.size(); ++i) {
        const int day = static_cast<int>(i) + 1;
        LevelPanelButton* b = buttons[i].Get();
        if (b == nullptr)
            continue;
        // Planets before the one holding the highest level are fully open; on that planet itself,
        // days up to that level are. With the highest level on day 7 of planet 2, planet 1 is all
        // open and planet 2 is open through day 7.
        const bool released = idBlock < LevelManager::getPlanet(h) || day <= LevelManager::getLevel(h);
        const Vector2 pos = static_cast<RectTransform&>(b->transform()).anchoredPosition();
        if (released) {
            b->gameObject().SetActive(true);
            b->SetupButton(day, idBlock, blockData.missions[i], idBlock);
            played.push_back(pos);
            last = pos;
        } else {
            // The dashed line starts at the last open button, so it joins the solid one without a
            // gap. If no button was open, it starts at the map's bottom centre.
            if (!sawLocked) {
                lockedPath.push_back(last);
                sawLocked = true;
            }
            b->gameObject().SetActive(true);
            b->BlockButton(idBlock);
            lockedPath.push_back(pos);
        }
    }
    // Buttons beyond this planet's missions may still be showing from a planet opened earlier.
    for (size_t i = blockData.missions.size(); i < buttons.size(); ++i)
        if (LevelPanelButton* b = buttons[i].Get())
            b->gameObject().SetActive(false);

    // The player's furthest level here is the default; a remembered level replaces it only if it
    // belongs to this planet. -1 means no level is remembered.
    int focusDay = LevelManager::GetHighestLevelOnPlanet(idBlock);
    if (focusedLevelId != -1 && LevelManager::getPlanet(focusedLevelId) == idBlock)
        focusDay = LevelManager::getLevel(focusedLevelId);
    if (RectTransform* content = scrollContent.Get()) {
        const Vector2 at = ButtonPosition(std::max(1, focusDay));
        // The button's height above the map's bottom, brought to the middle of the view.
        const float viewHeight = content->parent() != nullptr ? static_cast<RectTransform*>(content->parent())->size().y
                                                              : static_cast<float>(Screen::height);
        // Moving the content down is a negative y. In a view 1600 high, day 5 at height 1300 gives
        // 800 - 1300 = -500, which centres it. Day 1 would give 580 and lift the map off the
        // bottom edge, so the value is capped at 0.
        content->SetAnchoredPosition({content->anchoredPosition().x, std::min(0.0f, viewHeight / 2.0f - at.y)});
    }
    if (UILineRenderer* l = lineRendererCompleted.Get())
        l->Points = played;
    if (UILineRenderer* l = lineRendererNotCompleted.Get())
        l->Points = lockedPath;
    if (GameObject* c = contentArea.Get())
        c->SetActive(true);
    // Friends go last: setting up or blocking a button clears its avatars, and ShowFriends skips
    // buttons that are not active. The list may still be null, in which case the map opens without
    // friends.
    if (friendPlacements)
        if (const std::vector<FriendsPlacement>* friends = friendPlacements())
            ShowFriends(idBlock, *friends);
}

void LevelPanelBlock::ShowFriends(int idBlock, const std::vector<FriendsPlacement>& friends)
{
    for (const FriendsPlacement& f : friends) {
        const int h = f.highestLevel;
        if (h <= 0 || LevelId::Planet(h) != idBlock)
            continue;
        // The level comes from the friend's own record: one past this map's buttons is ignored.
        const int day = LevelId::Day(h);
        if (day < 1 || day > static_cast<int>(buttons.size()))
            continue;
        LevelPanelButton* b = buttons[static_cast<size_t>(day - 1)].Get();
        // The result is ignored, so when a button's places are full, friends later in the list are
        // left out.
        if (b != nullptr && b->gameObject().activeSelf())
            b->SetFriend(f.info);
    }
}

void LevelPanelBlock::ReturnClicked()
{
    if (GameObject* c = contentArea.Get())
        c->SetActive(false);
    UiSounds::Play("ButtonClickedSound");
    if (LevelPanel* p = LevelPanel::Instance())
        p->ShowPlanetMenu();
}

LevelPanelBlock& LevelPanelBlock::Build(Transform* parent)
{
    using namespace Widgets;
    // The level numbers on the map are digit models.
    Models::RegisterDigitTemplates();
    // The digit templates have to be registered before the buttons are built, because their level
    // numbers are made from those models.
    GameObject& root = Fill("LevelPanelBlock", parent);
    LevelPanelBlock& block = root.AddComponent<LevelPanelBlock>();
    GameObject& area = Fill("ContentArea", &root.transform());
    block.contentArea = &area;
    GameObject& view = Fill("MapView", &area.transform());
    // Keeps the top 230 units free for the header, which reaches down to 200.
    Rt(view).SetOffsetMax({0.0f, -230.0f});
    AddImage(view, Sprite::Box(), Color(0, 0, 0, 0), true);
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    scroll.horizontal = false;
    scroll.movementType = ScrollRect::MovementType::Clamped;
    view.AddComponent<RectMask2D>();
    GameObject& content = Node("MapContent", &view.transform());
    RectTransform& c = Rt(content);
    // Anchor and pivot are both at the bottom, so y = 0 shows the start of the path. The scroll
    // calculation in SetButtonsAndShowPanel relies on this.
    c.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    c.SetPivot({0.5f, 0.0f});
    c.SetSizeDelta({0.0f, mapHeight});
    c.SetAnchoredPosition({0.0f, 0.0f});
    scroll.content = &c;
    block.scrollContent = &c;

    GameObject& done = Node("PathPlayed", &content.transform());
    // Same bottom-centre origin as the buttons, so button positions can be used directly as line
    // points.
    Rt(done).SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    Rt(done).SetPivot({0.5f, 0.0f});
    Rt(done).SetSizeDelta({0.0f, 0.0f});
    UILineRenderer& l1 = done.AddComponent<UILineRenderer>();
    l1.LineThickness = 22.0f;
    l1.color = Color(1.0f, 0.85f, 0.4f, 0.95f);
    GameObject& todo = Node("PathLocked", &content.transform());
    Rt(todo).SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    Rt(todo).SetPivot({0.5f, 0.0f});
    Rt(todo).SetSizeDelta({0.0f, 0.0f});
    UILineRenderer& l2 = todo.AddComponent<UILineRenderer>();
    l2.LineThickness = 14.0f;
    l2.dashLength = 30.0f;
    l2.gapLength = 24.0f;
    l2.color = Color(1.0f, 1.0f, 1.0f, 0.4f);
    block.lineRendererCompleted = &l1;
    block.lineRendererNotCompleted = &l2;
    // Day d must end up at index d - 1, which both the map setup and ShowFriends count on.
    for (int day = 1; day <= 20; ++day)
        block.buttons.push_back(&LevelPanelButton::Build(&content.transform(), ButtonPosition(day), day));

    GameObject& header = Box("Header", &area.transform(), {0.5f, 1.0f}, {0.0f, -40.0f}, {1000.0f, 160.0f}, {0.5f, 1.0f});
    AddImage(header, Sprite::Rounded(80.0f), UiPalette::bar);
    MakeButton("ReturnButton", &header.transform(), {0.0f, 0.5f}, {90.0f, 4.0f}, {130.0f, 130.0f}, "", IconKind::ArrowLeft,
               UiPalette::blue, [&block] { block.ReturnClicked(); });
    GameObject& title = Fill("Title", &header.transform());
    Rt(title).SetOffsetMin({170.0f, 0.0f});
    Rt(title).SetOffsetMax({-40.0f, 0.0f});
    block.planetName = &AddText(title, "", 60, TextAnchor::MiddleCenter, UiPalette::white);
    // The map stays hidden until SetButtonsAndShowPanel has filled it.
    area.SetActive(false);
    return block;
}
