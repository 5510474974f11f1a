// A planet card.
#include "ui/LevelSelectionPlanet.h"

#include "platform/ui/Button.h"
#include "progression/LevelId.h"
#include "progression/LevelManager.h"
#include "ui/LevelPanel.h"
#include "ui/LevelScroller.h"
#include "ui/MenuPlanetSizer.h"
#include "ui/PlanetPicture.h"
#include "ui/UiSounds.h"
#include "ui/Widgets.h"

// Fills one planet card from its catalogue block and reacts to taps on it. Build creates the
// widgets with both the locked and the reached look in place, and SetupPlanet then chooses between
// them by comparing planetId with the planet of the player's highest level. A tap goes through
// ButtonClicked, which first asks LevelScroller to focus the card and opens the planet in
// LevelPanel only when the card already has the focus.
bool LevelSelectionPlanet::Reached() const { return LevelManager::getPlanet(LevelManager::HighestLevel()) >= planetId; }

void LevelSelectionPlanet::SetupPlanet(const MissionBlock& block, int id)
{
    // Only the address is kept, so the block must stay in place for as long as the card can be
    // tapped.
    missionBlock = &block;
    // Has to be set before Reached() below, which compares against it.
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
        if (Image* b = nameBanner.Get())
            b->color = UiPalette::locked;
        if (Text* t = unlockHint.Get())
            t->text = UnlockHint(id);
        if (GameObject* g = lockedPart.Get())
            g->SetActive(true);
        return;
    }
    // Undoes the locked look part by part, so a card set up while locked opens when it is set up
    // again after progress.
    if (GameObject* g = lockedPart.Get())
        g->SetActive(false);
    if (PlanetPicture* p = planetButton.Get())
        p->color = UiPalette::white;
    if (Image* b = nameBanner.Get())
        b->color = UiPalette::blue;
    if (Text* t = nameField.Get())
        t->text = block.missionName;
    int total = 0, earned = 0;
    for (size_t i = 0; i < block.missions.size(); ++i) {
        // Levels without stored flags still add to the total, so two levels of three challenges
        // with only one medal stored read "1 / 6".
        total += static_cast<int>(block.missions[i].challenges.size());
        // Days count from 1 while the index counts from 0. A level with nothing stored adds no
        // medals.
        if (auto flags = LevelManager::GetObjectivesAtLevel(LevelId::Make(id, static_cast<int>(i) + 1)))
            for (bool f : *flags)
                earned += f ? 1 : 0;
    }
    if (Text* t = challengesText.Get())
        t->text = std::to_string(earned) + " / " + std::to_string(total);
    // The check on total keeps a planet without challenges, where 0 equals 0, from showing as
    // complete.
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

std::string LevelSelectionPlanet::UnlockHint(int planetId)
{
    // Any level of the planet before finds its block, so day 1 is used. Days run from 1 without
    // gaps, which makes the number of missions also the number of the last day.
    const MissionBlock* before = LevelManager::GetMissionBlockByLevelId(LevelId::Make(planetId - 1, 1));
    if (before == nullptr || before->missions.empty())
        return "Locked";
    return "Finish " + before->missionName + " " + std::to_string(before->missions.size()) + " to open";
}

void LevelSelectionPlanet::ButtonClicked()
{
    LevelScroller* scroller = LevelScroller::instance.Get();
    // The first tap on a card off the centre only brings it there; a second tap opens it. Without
    // a scroller the tap goes straight to opening.
    if (scroller != nullptr && !scroller->IsFocused(this)) {
        scroller->SetFocuse(this);
        return;
    }
    // A locked card can take the focus but does not open, and the tap makes no click sound.
    if (!Reached() || missionBlock == nullptr)
        return;
    UiSounds::Play("ButtonClickedSound");
    if (LevelPanel* panel = LevelPanel::Instance())
        panel->ShowSelectedPlanet(missionBlock, planetId);
}

LevelSelectionPlanet& LevelSelectionPlanet::Build(Transform* parent)
{
    using namespace Widgets;
    // The card is one piece that scales as a whole: the planet, its name on a banner across the
    // planet's foot and, right under the banner, the medals earned, so neither label can be read
    // as belonging to the next card.
    GameObject& root = Box("PlanetCard", parent, {0.5f, 0.5f}, {0.0f, 0.0f}, {cardWidth, cardHeight});
    LevelSelectionPlanet& card = root.AddComponent<LevelSelectionPlanet>();
    AddImage(root, Sprite::Box(), Color(0, 0, 0, 0), true);
    Button& button = root.AddComponent<Button>();
    // The listener holds a reference to the card, so the two must live equally long; both are
    // components of the same root object.
    button.onClick.AddListener([&card] { card.ButtonClicked(); });
    root.AddComponent<MenuPlanetSizer>();
    GameObject& pic = Box("Planet", &root.transform(), {0.5f, 1.0f}, {0.0f, 0.0f}, {400.0f, 400.0f}, {0.5f, 1.0f});
    card.planetButton = &pic.AddComponent<PlanetPicture>();
    // The banner starts 350 below the top of a planet 400 high, so it overlaps the foot by 50. It
    // ends at 446, and the bar at the bottom of the card starts at 540 - 76 = 464, leaving a gap
    // of 18.
    GameObject& name = Box("Name", &root.transform(), {0.5f, 1.0f}, {0.0f, -350.0f}, {440.0f, 96.0f}, {0.5f, 1.0f});
    Image& banner = AddImage(name, Sprite::Rounded(48.0f, 8.0f), UiPalette::blue);
    banner.shadowColor = Color(0.0f, 0.0f, 0.0f, 0.3f);
    banner.shadowOffset = Vector2(0.0f, -6.0f);
    banner.shadowSoftness = 14.0f;
    GameObject& nameText = Fill("NameText", &name.transform());
    Rt(nameText).SetOffsetMin({20.0f, 6.0f});
    Rt(nameText).SetOffsetMax({-20.0f, 0.0f});
    card.nameField = &AddText(nameText, "", 56, TextAnchor::MiddleCenter, UiPalette::white);
    card.nameBanner = &banner;
    GameObject& unlocked = Box("UnlockedPart", &root.transform(), {0.5f, 0.0f}, {0.0f, 0.0f}, {230.0f, 76.0f}, {0.5f, 0.0f});
    AddImage(unlocked, Sprite::Rounded(38.0f), Color(1.0f, 1.0f, 1.0f, 0.94f));
    GameObject& medal = Box("Medal", &unlocked.transform(), {0.0f, 0.5f}, {42.0f, 0.0f}, {58.0f, 58.0f});
    card.medalImage = &AddImage(medal, Sprite::Icon(IconKind::Medal), UiPalette::silver);
    // Both fields refer to the same image, so recolouring one recolours the other.
    card.challengeImage = card.medalImage;
    GameObject& count = Fill("Count", &unlocked.transform());
    Rt(count).SetOffsetMin({72.0f, 0.0f});
    Rt(count).SetOffsetMax({-16.0f, 0.0f});
    card.challengesText = &AddText(count, "0 / 0", 38, TextAnchor::MiddleCenter, UiPalette::ink);
    card.unlockedPart = &unlocked;
    // Takes the same spot at the card's foot as UnlockedPart, so only one of them may be active.
    // It is wider, 440 against 230, to hold the hint sentence.
    GameObject& lockedPart = Box("LockedPart", &root.transform(), {0.5f, 0.0f}, {0.0f, 0.0f}, {440.0f, 76.0f}, {0.5f, 0.0f});
    AddImage(lockedPart, Sprite::Rounded(38.0f), Color(1.0f, 1.0f, 1.0f, 0.94f));
    card.unlockHint = &Label("Hint", &lockedPart.transform(), "", 30, TextAnchor::MiddleCenter, UiPalette::ink);
    lockedPart.SetActive(false);
    card.lockedPart = &lockedPart;
    GameObject& sparkle = Box("AllMedals", &pic.transform(), {0.5f, 0.5f}, {150.0f, 150.0f}, {100.0f, 100.0f});
    AddImage(sparkle, Sprite::Icon(IconKind::Star), UiPalette::gold);
    sparkle.SetActive(false);
    card.particleEffectAllMedals = &sparkle;
    GameObject& lock = Box("Lock", &pic.transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {180.0f, 180.0f});
    AddImage(lock, Sprite::Circle(), Color(0.1f, 0.12f, 0.2f, 0.7f));
    Icon("LockIcon", &lock.transform(), IconKind::Lock, UiPalette::white, 44.0f);
    lock.SetActive(false);
    card.lockImage = &lock;
    return card;
}
