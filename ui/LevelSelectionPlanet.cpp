// A planet card.
#include "ui/LevelSelectionPlanet.h"

#include "platform/ui/Button.h"
#include "progression/LevelManager.h"
#include "ui/LevelPanel.h"
#include "ui/LevelScroller.h"
#include "ui/PlanetPicture.h"
#include "ui/Widgets.h"
#include "ui/UiSounds.h"

bool LevelSelectionPlanet::Reached() const { return LevelManager::getPlanet(LevelManager::HighestLevel()) >= planetId; }

void LevelSelectionPlanet::SetupPlanet(const MissionBlock& block, int id)
{
    missionBlock = &block;
    planetId = id;
    if (PlanetPicture* p = planetButton.Get())
        p->planet = id;
    if (!Reached()) {
        if (PlanetPicture* p = planetButton.Get())
            p->color = lockedColour;
        if (GameObject* g = lockImage.Get())
            g->SetActive(true);
        if (GameObject* g = unlockedPart.Get())
            g->SetActive(false);
        if (Text* t = nameField.Get())
            t->text = block.missionName;
        return;
    }
    if (PlanetPicture* p = planetButton.Get())
        p->color = UiPalette::white;
    if (Text* t = nameField.Get())
        t->text = block.missionName;
    int total = 0, earned = 0;
    for (size_t i = 0; i < block.missions.size(); ++i) {
        total += static_cast<int>(block.missions[i].challenges.size());
        if (auto flags = LevelManager::GetObjectivesAtLevel(id * 100 + static_cast<int>(i) + 1))
            for (bool f : *flags)
                earned += f ? 1 : 0;
    }
    if (Text* t = challengesText.Get())
        t->text = std::to_string(earned) + " / " + std::to_string(total);
    const bool all = total > 0 && earned == total;
    if (GameObject* g = particleEffectAllMedals.Get())
        g->SetActive(all);
    if (Image* m = medalImage.Get())
        m->color = all ? UiPalette::gold : UiPalette::silver;
    if (GameObject* g = unlockedPart.Get())
        g->SetActive(true);
    if (GameObject* g = lockImage.Get())
        g->SetActive(false);
}

void LevelSelectionPlanet::ButtonClicked()
{
    LevelScroller* scroller = LevelScroller::instance.Get();
    if (scroller != nullptr && !scroller->IsFocused(this)) {
        scroller->SetFocuse(this);
        return;
    }
    if (!Reached() || missionBlock == nullptr)
        return;
    UiSounds::Play("ButtonClickedSound");
    if (LevelPanel* panel = LevelPanel::Instance())
        panel->ShowSelectedPlanet(missionBlock, planetId);
}

LevelSelectionPlanet& LevelSelectionPlanet::Build(Transform* parent)
{
    using namespace Widgets;
    GameObject& root = Box("PlanetCard", parent, {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, cardHeight});
    LevelSelectionPlanet& card = root.AddComponent<LevelSelectionPlanet>();
    AddImage(root, Sprite::Box(), Color(0, 0, 0, 0), true);
    Button& button = root.AddComponent<Button>();
    button.onClick.AddListener([&card] { card.ButtonClicked(); });
    GameObject& pic = Box("Planet", &root.transform(), {0.5f, 0.5f}, {0.0f, 60.0f}, {500.0f, 500.0f});
    card.planetButton = &pic.AddComponent<PlanetPicture>();
    GameObject& name = Box("Name", &root.transform(), {0.5f, 0.0f}, {0.0f, 50.0f}, {600.0f, 100.0f});
    AddImage(name, Sprite::Rounded(55.0f), UiPalette::bar);
    card.nameField = &Label("NameText", &name.transform(), "", 58, TextAnchor::MiddleCenter, UiPalette::white);
    GameObject& unlocked = Box("UnlockedPart", &root.transform(), {0.5f, 1.0f}, {260.0f, -70.0f}, {260.0f, 90.0f});
    AddImage(unlocked, Sprite::Rounded(45.0f), Color(1.0f, 1.0f, 1.0f, 0.92f));
    GameObject& medal = Box("Medal", &unlocked.transform(), {0.0f, 0.5f}, {50.0f, 0.0f}, {70.0f, 70.0f});
    card.medalImage = &AddImage(medal, Sprite::Icon(IconKind::Medal), UiPalette::silver);
    card.challengeImage = card.medalImage;
    GameObject& count = Fill("Count", &unlocked.transform());
    Rt(count).SetOffsetMin({90.0f, 0.0f});
    card.challengesText = &AddText(count, "0 / 0", 40, TextAnchor::MiddleLeft, UiPalette::ink);
    card.unlockedPart = &unlocked;
    GameObject& sparkle = Box("AllMedals", &pic.transform(), {0.5f, 0.5f}, {180.0f, 180.0f}, {110.0f, 110.0f});
    AddImage(sparkle, Sprite::Icon(IconKind::Star), UiPalette::gold);
    sparkle.SetActive(false);
    card.particleEffectAllMedals = &sparkle;
    GameObject& lock = Box("Lock", &pic.transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {220.0f, 220.0f});
    AddImage(lock, Sprite::Circle(), Color(0.1f, 0.12f, 0.2f, 0.7f));
    Icon("LockIcon", &lock.transform(), IconKind::Lock, UiPalette::white, 50.0f);
    lock.SetActive(false);
    card.lockImage = &lock;
    return card;
}
