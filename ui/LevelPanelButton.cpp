// A level button of a planet's map.
#include "ui/LevelPanelButton.h"

#include "data/cloud/PictureCache.h"
#include "data/cloud/WebPicture.h"
#include "platform/core/Log.h"
#include "progression/LevelId.h"
#include "progression/LevelManager.h"
#include "ui/LevelNumber.h"
#include "ui/LevelPanel.h"
#include "ui/ModelGraphic.h"
#include "ui/PlanetPicture.h"
#include "ui/SelectedLevelPanel.h"
#include "ui/UiSounds.h"
#include "ui/Widgets.h"

#include <algorithm>

namespace {
// Shows one level on the map as open or blocked, with its medals and friends' avatars. Build makes
// the widgets once; after that SetupButton or BlockButton puts the button in a state each time a
// map opens, and SetFriend fills avatar places from the first onwards. Pictures come from a cache
// or arrive later through a callback. Several methods find widgets by their position among their
// siblings, so the order in which Build creates children is part of the contract. A tap records
// the level and opens its panel.
Image* MedalOf(const Ref<GameObject>& slot)
{
    GameObject* s = slot.Get();
    if (s == nullptr || s->transform().childCount() == 0)
        return nullptr;
    return s->transform().GetChild(0)->gameObject().GetComponent<Image>();
}

// Without an icon entry the medal keeps the sprite it already has and is still shown. The picture
// number is capped at the last one available: with a single icon, picture 1 falls back to index 0.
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
}  // namespace

// Makes the button an open level. It undoes everything BlockButton does, because the same button
// serves different planets.
void LevelPanelButton::SetupButton(int day, int blockId, const MissionData& missionData, int planet)
{
    if (PlanetPicture* p = buttonImage.Get()) {
        p->planet = planet;
        p->color = UiPalette::white;
    }
    mission = missionData;
    levelId = LevelId::Make(blockId, day);
    const size_t n = mission.challenges.size();
    // A level without a record counts as having no challenge achieved.
    std::vector<bool> flags = LevelManager::GetObjectivesAtLevel(levelId).value_or(std::vector<bool>(n, false));
    // Medals from the planet shown before are hidden first; below, only earned ones are switched
    // back on.
    for (const Ref<GameObject>& s : challengeGroup)
        if (Image* m = MedalOf(s))
            m->gameObject().SetActive(false);
    if (n == 1) {
        // A lone challenge uses the middle socket, and its medal is the second picture of the
        // Stars entry.
        for (size_t i = 0; i < challengeGroup.size(); ++i)
            if (GameObject* s = challengeGroup[i].Get())
                s->SetActive(i == 1);
        if (!flags.empty() && flags[0])
            ShowMedal(MedalOf(challengeGroup[1]), challengToIcon, ChallengeType::Stars, 1);
    } else {
        // One socket per challenge: two challenges take the outer sockets, so the pair sits
        // centred under the button and no empty third socket promises a medal there is not.
        const std::vector<size_t> sockets = n == 2 ? std::vector<size_t>{0, 2} : std::vector<size_t>{0, 1, 2};
        for (size_t i = 0; i < challengeGroup.size(); ++i)
            if (GameObject* g = challengeGroup[i].Get())
                g->SetActive(std::find(sockets.begin(), sockets.end(), i) != sockets.end());
        // k numbers the challenge and sockets[k] its place. With two challenges and only the
        // second achieved, k = 1 fills socket 2. The picture number is k - 1 held to 0..1, so the
        // first two challenges use picture 0 and the third picture 1.
        for (size_t k = 0; k < n && k < sockets.size() && sockets[k] < challengeGroup.size(); ++k)
            if (k < flags.size() && flags[k])
                ShowMedal(MedalOf(challengeGroup[sockets[k]]), challengToIcon, mission.challenges[k].requirementType,
                          std::clamp(static_cast<int>(k) - 1, 0, 1));
    }
    if (Text* t = numberText.Get())
        t->text = std::to_string(day);
    if (Button* b = button.Get())
        b->interactable = true;
    ClearFriends();
    if (GameObject* g = number.Get())
        g->SetActive(true);
    if (GameObject* g = locked.Get())
        g->SetActive(false);
}

// Makes the button a locked level. levelId and mission keep their earlier values, so the button
// has to stay non-interactable in this state.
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
    // Uses the day stored by Build: day 5 reads "after 4", while day 1 has no predecessor and
    // stays blank.
    if (Text* t = lockHint.Get())
        t->text = day > 1 ? "after " + std::to_string(day - 1) : "";
    if (Button* b = button.Get())
        b->interactable = false;
    // A map opened again places its friends anew; avatars of the last opening must not stay
    // and fill the three places.
    ClearFriends();
    if (GameObject* g = number.Get())
        g->SetActive(false);
}

void LevelPanelButton::ButtonClicked()
{
    UiSounds::Play("ButtonClickedSound");
    // Remembered before the panel opens, so that coming back from the level scrolls the map to it.
    LevelPanel::LevelClicked(levelId);
    if (SelectedLevelPanel* p = SelectedLevelPanel::Instance())
        p->ShowLevelPanel(levelId, mission);
}

// Hides the holders without resetting their pictures; LoadImage does that when a holder is used
// again.
void LevelPanelButton::ClearFriends()
{
    friendsDisplayedCounter = 0;
    for (const Ref<GameObject>& f : friendImages)
        if (GameObject* g = f.Get())
            g->SetActive(false);
}

// Returns true only if the friend took a place. Friends without an avatar address are turned away
// before a place is used, so they leave no gap.
bool LevelPanelButton::SetFriend(const PlayFab::FriendInfo& info)
{
    if (!info.Profile.has_value() || !info.Profile->AvatarUrl.has_value() || info.Profile->AvatarUrl->empty())
        return false;
    if (friendsDisplayedCounter >= maxFriends || friendsDisplayedCounter >= static_cast<int>(friendImages.size()))
        return false;
    GameObject* holder = friendImages[static_cast<size_t>(friendsDisplayedCounter)].Get();
    // Child 0 is the display and child 1 the loading cover, in the order Build adds them.
    if (holder == nullptr || holder->transform().childCount() < 2)
        return false;
    holder->SetActive(true);
    Transform* display = holder->transform().GetChild(0);
    Transform* picture = display;
    // Goes down three levels, from Display through Frame and Clip to Picture. If the chain is
    // shorter, the result is null and LoadImage works without an image.
    for (int level = 0; level < 3 && picture != nullptr; ++level)
        picture = picture->childCount() > 0 ? picture->GetChild(0) : nullptr;
    LoadImage(*info.Profile->AvatarUrl, picture != nullptr ? picture->gameObject().GetComponent<Image>() : nullptr,
              &holder->transform().GetChild(1)->gameObject(), &display->gameObject());
    ++friendsDisplayedCounter;
    return true;
}

// Shows the loading cover until the picture is there. The widgets are passed as Ref and looked up
// again at each use, since the answer can come long after this call.
void LevelPanelButton::LoadImage(const std::string& url, Ref<Image> image, Ref<GameObject> loading, Ref<GameObject> display)
{
    auto show = [](Ref<GameObject> go, bool on) {
        if (GameObject* g = go.Get())
            g->SetActive(on);
    };
    // Turns the plain silver circle into the round photo. The colour goes to white so that the
    // silver does not tint it.
    auto put = [](Ref<Image> target, const PictureTexture& texture) {
        if (Image* i = target.Get()) {
            i->sprite = Sprite::FromTexture(texture, SpriteShape::Circle);
            i->color = UiPalette::white;
            // The silhouette under the picture has done its job.
            for (Transform* child : i->transform().Children())
                child->gameObject().SetActive(false);
        }
    };
    // A holder used before (the map opened again) must not keep the last friend's face.
    if (Image* i = image.Get()) {
        i->sprite = Sprite::Circle();
        i->color = UiPalette::silver;
        for (Transform* child : i->transform().Children())
            child->gameObject().SetActive(true);
    }
    show(display, false);
    show(loading, true);
    // A cached picture is put in place at once, with no request.
    if (PictureTexture cached = PictureCache::GetPlayerImageFromCache(url)) {
        put(image, cached);
        show(loading, false);
        show(display, true);
        return;
    }
    // The button may be gone when the answer comes (the menu left): the references then read null.
    WebPicture::Fetch(url, [url, image, loading, display, show, put](Result<PictureTexture> result) {
        // A failed download is only logged. The display is then shown anyway, with the silver
        // circle and silhouette standing for the friend, so the loading cover never stays up
        // because of an error.
        if (!result) {
            Log::Warning("friend picture: " + result.error());
        } else {
            // Stored under its address, so the next opening of the map can take the cached path
            // above.
            PictureCache::AddImageToCache(url, *result);
            put(image, *result);
        }
        show(loading, false);
        show(display, true);
    });
}

LevelPanelButton& LevelPanelButton::Build(Transform* parent, Vector2 position, int day)
{
    using namespace Widgets;
    // Anchored at the parent's bottom centre, the origin ButtonPosition counts from.
    GameObject& root = Box("LevelButton" + std::to_string(day), parent, {0.5f, 0.0f}, position, {190.0f, 190.0f});
    LevelPanelButton& b = root.AddComponent<LevelPanelButton>();
    Image& hit = AddImage(root, Sprite::Circle(), Color(0.0f, 0.0f, 0.0f, 0.25f), true);
    hit.shadowColor = Color(0.0f, 0.0f, 0.0f, 0.35f);
    hit.shadowSoftness = 16.0f;
    b.button = &root.AddComponent<Button>();
    // The listener refers to the entry on the same object as the button, so the two go together.
    b.button.Get()->onClick.AddListener([&b] { b.ButtonClicked(); });
    GameObject& pic = Fill("Picture", &root.transform(), 8.0f);
    b.buttonImage = &pic.AddComponent<PlanetPicture>();
    b.buttonImage.Get()->discOnly = true;
    GameObject& num = Fill("Number", &root.transform());
    // The day in 3D digit models, drawn by the interface; the text carries the same number for
    // whatever reads the screen's texts, and is not drawn over the digits.
    b.numberText = &AddText(num, std::to_string(day), 80, TextAnchor::MiddleCenter, Color(0.0f, 0.0f, 0.0f, 0.0f));
    b.number = &num;
    GameObject& digits = Fill("Digits", &num.transform());
    ModelGraphic& model = digits.AddComponent<ModelGraphic>();
    model.unitsAcross = 1.3f;
    model.tiltDegrees = 8.0f;
    model.turnDegrees = 8.0f;
    GameObject& numberModel = GameObject::Create("LevelNumber", &digits.transform());
    // The number is set after the component is added; LevelNumber reads it in Start, not on
    // construction.
    numberModel.AddComponent<LevelNumber>().levelNumber = day;
    GameObject& lock = Fill("Locked", &root.transform(), 50.0f);
    AddImage(lock, Sprite::Icon(IconKind::Lock), Color(1.0f, 1.0f, 1.0f, 0.9f));
    b.locked = &lock;
    b.day = day;
    // A child of the lock, so showing or hiding the lock takes the hint with it.
    GameObject& hint = Box("LockHint", &lock.transform(), {0.5f, 0.0f}, {0.0f, -32.0f}, {180.0f, 44.0f});
    b.lockHint = &AddText(hint, "", 30, TextAnchor::MiddleCenter, UiPalette::white);
    b.lockHint.Get()->shadowColor = Color(0.0f, 0.0f, 0.0f, 0.6f);
    for (int i = 0; i < 3; ++i) {
        // Three sockets in a shallow arc under the button; an earned medal fills its socket.
        GameObject& slot = Box("Medal" + std::to_string(i), &root.transform(), {0.5f, 0.0f},
                               {-64.0f + 64.0f * static_cast<float>(i), i == 1 ? -14.0f : -2.0f}, {60.0f, 60.0f});
        Image& socket = AddImage(slot, Sprite::Circle(), Color(0.22f, 0.26f, 0.42f, 1.0f));
        socket.shadowColor = Color(0.0f, 0.0f, 0.0f, 0.35f);
        socket.shadowOffset = Vector2(0.0f, -3.0f);
        socket.shadowSoftness = 8.0f;
        // Must stay the slot's first child, because MedalOf looks there for the image.
        GameObject& medal = Fill("MedalImage", &slot.transform(), 4.0f);
        AddImage(medal, Sprite::Icon(IconKind::Medal), UiPalette::gold);
        medal.SetActive(false);
        b.challengeGroup.push_back(&slot);
    }
    for (int i = 0; i < maxFriends; ++i) {
        // Overlapping like a stack of photos at the button's top right, the first on top.
        GameObject& holder = Box("Friend" + std::to_string(i), &root.transform(), {1.0f, 1.0f},
                                 {-4.0f - 48.0f * static_cast<float>(i), -4.0f}, {84.0f, 84.0f});
        holder.transform().SetAsLastSibling();
        GameObject& display = Fill("Display", &holder.transform());
        Image& ring = AddImage(display, Sprite::Circle(), UiPalette::white);
        ring.shadowColor = Color(0.0f, 0.0f, 0.0f, 0.35f);
        ring.shadowSoftness = 8.0f;
        // SetFriend walks exactly this nesting to reach the picture, so adding or removing a layer
        // means changing its loop as well.
        GameObject& frame = Fill("Frame", &display.transform(), 5.0f);
        GameObject& clip = Fill("Clip", &frame.transform());
        GameObject& picture = Fill("Picture", &clip.transform());
        AddImage(picture, Sprite::Circle(), UiPalette::silver);
        // LoadImage shows this for a friend without a loaded photo and hides it once the photo is
        // in.
        Icon("Silhouette", &picture.transform(), IconKind::User, UiPalette::inkSoft, 12.0f);
        // Added after Display so that it becomes child 1, where SetFriend expects it.
        GameObject& loading = Fill("Loading", &holder.transform());
        AddImage(loading, Sprite::Circle(), Color(0.10f, 0.12f, 0.24f, 0.85f));
        Icon("Spinner", &loading.transform(), IconKind::Restart, UiPalette::white, 16.0f);
        loading.SetActive(false);
        // Places stay hidden until SetFriend gives them to someone.
        holder.SetActive(false);
        b.friendImages.push_back(&holder);
    }
    return b;
}
