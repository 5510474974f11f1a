// The level selection page.
#include "ui/LevelPanel.h"

#include "progression/LevelId.h"
#include "progression/LevelManager.h"
#include "scenery/BackgroundManager.h"
#include "ui/BottomBar.h"
#include "ui/LevelPanelBlock.h"
#include "ui/LevelScroller.h"
#include "ui/Widgets.h"

// Switches the level page between the planet carousel and one planet's map. Start reopens the
// remembered map or falls back to the carousel, and ShowSelectedPlanet and ShowPlanetMenu make the
// two transitions, adjusting background, gradient and bottom bar along the way. The remembered
// planet and level are static, so they outlive the panel object.
LevelPanel* LevelPanel::Instance() { return Widgets::FindInstance(instance, "LevelPanel"); }

void LevelPanel::Awake() { instance = this; }
void LevelPanel::OnDestroy()
{
    // Another panel may have registered itself in Awake before this one is destroyed; its
    // registration must survive.
    if (instance.Get() == this)
        instance = nullptr;
}

void LevelPanel::ResetMemory()
{
    lastFocusedLevel = -1;
    lastFocusedPlanet = -1;
    lastFocusedPlanetBlock = nullptr;
}

void LevelPanel::Start()
{
    // A block kept from an earlier catalogue would dangle: look it up again by planet.
    if (lastFocusedPlanet > 0)
        lastFocusedPlanetBlock = LevelManager::GetMissionBlockByLevelId(LevelId::Make(lastFocusedPlanet, 1));
    // Having opened a planet is not enough: until a level has been clicked, the page starts on the
    // carousel.
    if (lastFocusedLevel < 0 || lastFocusedPlanetBlock == nullptr) {
        ShowPlanetMenu();
        return;
    }
    SetBackground(lastFocusedPlanet);
    ShowSelectedPlanet(lastFocusedPlanetBlock, lastFocusedPlanet);
}

void LevelPanel::ShowSelectedPlanet(const MissionBlock* block, int id)
{
    if (block == nullptr)
        return;
    if (GameObject* m = planetMenu.Get())
        m->SetActive(false);
    // Remembered before the map is filled, so a later Start can find the planet again.
    lastFocusedPlanet = id;
    lastFocusedPlanetBlock = block;
    SetBackground(id);
    // The map brings its own path and buttons; the darkening is for the carousel's title.
    if (BackgroundManager* backgrounds = BackgroundManager::Instance())
        backgrounds->HideGradient();
    if (LevelPanelBlock* map = blockArea.Get())
        map->SetButtonsAndShowPanel(id, *block, lastFocusedLevel);
    if (BottomBar* bar = BottomBar::Instance())
        bar->SelectedButtonShowAlternateIcon();
}

void LevelPanel::ShowPlanetMenu()
{
    if (GameObject* m = planetMenu.Get())
        m->SetActive(true);
    if (BackgroundManager* backgrounds = BackgroundManager::Instance())
        backgrounds->ShowGradient();
    if (BottomBar* bar = BottomBar::instance.Get())
        bar->SelectedButtonShowMainIcon();
}

// Judged by the carousel being hidden, so code that shows a map must also deactivate planetMenu.
bool LevelPanel::MapShowing() const
{
    const GameObject* m = planetMenu.Get();
    return m != nullptr && !m->activeSelf();
}

// Does nothing while the carousel is up, so it can be called without checking first.
void LevelPanel::SwitchToPlanetLevelMenu()
{
    if (!MapShowing())
        return;
    if (LevelPanelBlock* map = blockArea.Get())
        if (GameObject* c = map->contentArea.Get())
            c->SetActive(false);
    ShowPlanetMenu();
}

void LevelPanel::ShowSelectedPlanetInFocus()
{
    const LevelScroller* scroller = LevelScroller::instance.Get();
    if (scroller != nullptr)
        ShowSelectedPlanet(scroller->GetFocuseMission(), scroller->GetFocuseId());
}

void LevelPanel::SetBackground(int planet)
{
    if (BackgroundManager* backgrounds = BackgroundManager::Instance())
        backgrounds->SetBackgroundToPlanetId(planet);
}

void LevelPanel::TransitionToPlanet(int planet)
{
    if (BackgroundManager* backgrounds = BackgroundManager::Instance())
        backgrounds->TransitionToPlanet(planet);
}
