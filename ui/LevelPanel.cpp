// The level selection page.
#include "ui/LevelPanel.h"

#include "progression/LevelManager.h"
#include "ui/BottomBar.h"
#include "ui/LevelPanelBlock.h"
#include "ui/LevelScroller.h"
#include "ui/Widgets.h"

namespace {
Color SkyOf(int planet)
{
    switch (planet) {
    case 2: return {0.07f, 0.12f, 0.28f, 1.0f};
    case 3: return {0.08f, 0.26f, 0.24f, 1.0f};
    case 4: return {0.26f, 0.07f, 0.08f, 1.0f};
    case 5: return {0.30f, 0.20f, 0.12f, 1.0f};
    default: return {0.06f, 0.08f, 0.20f, 1.0f};
    }
}
} // namespace

LevelPanel* LevelPanel::Instance() { return Widgets::FindInstance(instance, "LevelPanel"); }

void LevelPanel::Awake() { instance = this; }
void LevelPanel::OnDestroy()
{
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
        lastFocusedPlanetBlock = LevelManager::GetMissionBlockByLevelId(lastFocusedPlanet * 100 + 1);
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
    lastFocusedPlanet = id;
    lastFocusedPlanetBlock = block;
    SetBackground(id);
    if (LevelPanelBlock* map = blockArea.Get())
        map->SetButtonsAndShowPanel(id, *block, lastFocusedLevel);
    if (BottomBar* bar = BottomBar::Instance())
        bar->SelectedButtonShowAlternateIcon();
}

void LevelPanel::ShowPlanetMenu()
{
    if (GameObject* m = planetMenu.Get())
        m->SetActive(true);
    if (BottomBar* bar = BottomBar::instance.Get())
        bar->SelectedButtonShowMainIcon();
}

bool LevelPanel::MapShowing() const
{
    const GameObject* m = planetMenu.Get();
    return m != nullptr && !m->activeSelf();
}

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
    if (Image* b = backdrop.Get())
        b->color = SkyOf(planet);
    if (backgroundHook)
        backgroundHook(planet, false);
}

void LevelPanel::TransitionToPlanet(int planet)
{
    if (Image* b = backdrop.Get())
        b->color = SkyOf(planet);
    if (backgroundHook)
        backgroundHook(planet, true);
}
