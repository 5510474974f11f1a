// A level button of a planet's map.
#include "ui/LevelPanelButton.h"

#include "progression/LevelManager.h"
#include "ui/LevelPanel.h"
#include "ui/PlanetPicture.h"
#include "ui/SelectedLevelPanel.h"
#include "ui/Widgets.h"
#include "ui/UiSounds.h"

#include <algorithm>

namespace {
Image* MedalOf(const Ref<GameObject>& slot)
{
    GameObject* s = slot.Get();
    if (s == nullptr || s->transform().childCount() == 0)
        return nullptr;
    return s->transform().GetChild(0)->gameObject().GetComponent<Image>();
}

void ShowMedal(Image* medal, const ChallengeIcons* icons, ChallengeType type, int picture)
{
    if (medal == nullptr)
        return;
    const ChallengeIconData* entry = icons != nullptr ? icons->For(type) : nullptr;
    if (entry != nullptr && !entry->medalIcons.empty()) {
        const MedalPicture& m = entry->medalIcons[std::min<size_t>(static_cast<size_t>(picture), entry->medalIcons.size() - 1)];
        medal->sprite = Sprite::Icon(m.icon);
        medal->color = m.color;
    }
    medal->gameObject().SetActive(true);
}
} // namespace

void LevelPanelButton::SetupButton(int day, int blockId, const MissionData& missionData, int planet)
{
    if (PlanetPicture* p = buttonImage.Get()) {
        p->planet = planet;
        p->color = UiPalette::white;
    }
    mission = missionData;
    levelId = blockId * 100 + day;
    const size_t n = mission.challenges.size();
    std::vector<bool> flags = LevelManager::GetObjectivesAtLevel(levelId).value_or(std::vector<bool>(n, false));
    for (const Ref<GameObject>& s : challengeGroup)
        if (Image* m = MedalOf(s))
            m->gameObject().SetActive(false);
    if (n == 1) {
        for (size_t i = 0; i < challengeGroup.size(); ++i)
            if (GameObject* s = challengeGroup[i].Get())
                s->SetActive(i == 1);
        if (!flags.empty() && flags[0])
            ShowMedal(MedalOf(challengeGroup[1]), challengToIcon, ChallengeType::Stars, 1);
    } else {
        for (const Ref<GameObject>& s : challengeGroup)
            if (GameObject* g = s.Get())
                g->SetActive(true);
        for (size_t k = 0; k < n && k < challengeGroup.size(); ++k)
            if (k < flags.size() && flags[k])
                ShowMedal(MedalOf(challengeGroup[k]), challengToIcon, mission.challenges[k].requirementType,
                          std::clamp(static_cast<int>(k) - 1, 0, 1));
    }
    if (Text* t = numberText.Get())
        t->text = std::to_string(day);
    if (Button* b = button.Get())
        b->interactable = true;
    friendsDisplayedCounter = 0;
    for (const Ref<GameObject>& f : friendImages)
        if (GameObject* g = f.Get())
            g->SetActive(false);
    if (GameObject* g = number.Get())
        g->SetActive(true);
    if (GameObject* g = locked.Get())
        g->SetActive(false);
}

void LevelPanelButton::BlockButton(int planet)
{
    if (PlanetPicture* p = buttonImage.Get()) {
        p->planet = planet;
        p->color = Color(0.55f, 0.57f, 0.65f, 1.0f);
    }
    for (const Ref<GameObject>& s : challengeGroup)
        if (GameObject* g = s.Get())
            g->SetActive(false);
    if (GameObject* g = locked.Get())
        g->SetActive(true);
    if (Button* b = button.Get())
        b->interactable = false;
    if (GameObject* g = number.Get())
        g->SetActive(false);
}

void LevelPanelButton::ButtonClicked()
{
    UiSounds::Play("ButtonClickedSound");
    LevelPanel::LevelClicked(levelId);
    if (SelectedLevelPanel* p = SelectedLevelPanel::Instance())
        p->ShowLevelPanel(levelId, mission);
}

bool LevelPanelButton::SetFriend(const std::string& avatarUrl)
{
    if (avatarUrl.empty() || friendsDisplayedCounter >= 3 ||
        friendsDisplayedCounter >= static_cast<int>(friendImages.size()))
        return false;
    // The picture itself arrives through the store's image cache; the holder shows a silhouette
    // until then.
    if (GameObject* g = friendImages[static_cast<size_t>(friendsDisplayedCounter)].Get())
        g->SetActive(true);
    ++friendsDisplayedCounter;
    return true;
}

LevelPanelButton& LevelPanelButton::Build(Transform* parent, Vector2 position, int day)
{
    using namespace Widgets;
    GameObject& root = Box("LevelButton" + std::to_string(day), parent, {0.5f, 0.0f}, position, {190.0f, 190.0f});
    LevelPanelButton& b = root.AddComponent<LevelPanelButton>();
    Image& hit = AddImage(root, Sprite::Circle(), Color(0.0f, 0.0f, 0.0f, 0.25f), true);
    hit.shadowColor = Color(0.0f, 0.0f, 0.0f, 0.35f);
    hit.shadowSoftness = 16.0f;
    b.button = &root.AddComponent<Button>();
    b.button.Get()->onClick.AddListener([&b] { b.ButtonClicked(); });
    GameObject& pic = Fill("Picture", &root.transform(), 8.0f);
    b.buttonImage = &pic.AddComponent<PlanetPicture>();
    b.buttonImage.Get()->discOnly = true;
    GameObject& num = Fill("Number", &root.transform());
    b.numberText = &AddText(num, std::to_string(day), 80, TextAnchor::MiddleCenter, UiPalette::ink);
    b.number = &num;
    GameObject& lock = Fill("Locked", &root.transform(), 50.0f);
    AddImage(lock, Sprite::Icon(IconKind::Lock), Color(1.0f, 1.0f, 1.0f, 0.9f));
    b.locked = &lock;
    for (int i = 0; i < 3; ++i) {
        GameObject& slot = Box("Medal" + std::to_string(i), &root.transform(), {0.5f, 0.0f},
                               {-62.0f + 62.0f * static_cast<float>(i), i == 1 ? -8.0f : 4.0f}, {64.0f, 64.0f});
        AddImage(slot, Sprite::Circle(), Color(0.0f, 0.0f, 0.0f, 0.35f));
        GameObject& medal = Fill("MedalImage", &slot.transform(), 2.0f);
        AddImage(medal, Sprite::Icon(IconKind::Medal), UiPalette::gold);
        medal.SetActive(false);
        b.challengeGroup.push_back(&slot);
    }
    for (int i = 0; i < 3; ++i) {
        GameObject& holder = Box("Friend" + std::to_string(i), &root.transform(), {1.0f, 1.0f},
                                 {-10.0f - 40.0f * static_cast<float>(i), -10.0f}, {60.0f, 60.0f});
        AddImage(holder, Sprite::Circle(), UiPalette::white);
        Icon("Avatar", &holder.transform(), IconKind::User, UiPalette::inkSoft, 10.0f);
        holder.SetActive(false);
        b.friendImages.push_back(&holder);
    }
    return b;
}
