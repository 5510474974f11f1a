// The settings page.
#include "ui/Settings.h"

#include "data/cloud/PlayFabLogin.h"

#include "data/store/SaveManager.h"
#include "platform/services/Analytics.h"
#include "platform/services/Device.h"
#include "platform/time/Time.h"
#include "ui/SettingsLinks.h"
#include "ui/UiSounds.h"
#include "ui/Widgets.h"

// Runs the settings page: three on/off switches, links, the version, the player's id and a cloud
// status badge. Opening the page calls Refresh, which redraws it from the stored prefs and the
// login state, and Update repeats just the cloud part twice a second. A switch click writes the
// pref first and then redraws from it, so the page keeps no copy of the settings. Build creates
// the widgets and fills the references that the refresh methods use.
void Settings::OnEnable() { Refresh(); }

void Settings::RefreshSwitches()
{
    // Holds pointers to the members, so the loop reads the references themselves and skips an
    // image that has not been set.
    const std::pair<Ref<Image>*, const char*> switches[] = {{&music, "music"}, {&sfx, "sfx"}, {&xray, "xray"}};
    for (const auto& [image, key] : switches)
        if (Image* i = image->Get()) {
            // A pref that was never saved counts as 1, so the switches start out on.
            const bool on = SaveManager::GetPref(key, 1) == 1;
            // Index 0 is the off colour and 1 the on colour.
            i->color = spritesOffOn[on ? 1 : 0];
            if (GameObject* knobHolder = &i->gameObject(); knobHolder->transform().childCount() > 0) {
                // The knob has to be the track's first child; Build puts it there.
                auto* knob = dynamic_cast<RectTransform*>(knobHolder->transform().GetChild(0));
                if (knob != nullptr)
                    knob->SetAnchoredPosition({on ? 45.0f : -45.0f, 0.0f});
            }
        }
}

// Puts the page back in its opening state. The references are checked for null, so a refresh of a
// partly built page simply skips the missing pieces.
void Settings::Refresh()
{
    clickCounter = 0;
    RefreshSwitches();
    if (GameObject* g = tosAndPpLinks.Get())
        g->SetActive(true);
    if (GameObject* g = pcSettings.Get())
        g->SetActive(false);
    // The text is looked up as the first child of the version box, so nothing may be placed ahead
    // of it there.
    if (GameObject* v = version.Get(); v != nullptr && v->transform().childCount() > 0)
        if (Text* t = v->transform().GetChild(0)->gameObject().GetComponent<Text>())
            t->text = "version " + Device::ApplicationVersion();
    RefreshSync();
    if (Button* b = allLevels.Get())
        b->gameObject().SetActive(false);
    if (Button* b = allLevelsOutside.Get())
        b->gameObject().SetActive(false);
}

void Settings::RefreshSync()
{
    // The backend's id for this player, the one support can look up; without a session there is
    // none to show, and "All progress saved to the cloud" would not be true either.
    const std::optional<std::string>& id = PlayFabLogin::PlayFabId();
    // An id that is present but empty counts as signed out too.
    const bool online = id.has_value() && !id->empty();
    if (Text* t = userId.Get())
        t->text = online ? "id: " + *id : "Not signed in";
    // The three badges below exclude one another: offline without an id, otherwise either synced
    // or waiting. Asking for the sync state only when online keeps "synced" from showing without a
    // session.
    const bool synced = online && SaveManager::IsInSyncWithCloud();
    if (GameObject* g = syncedFully.Get())
        g->SetActive(synced);
    if (GameObject* g = notFullySynced.Get())
        g->SetActive(online && !synced);
    if (GameObject* g = offline.Get())
        g->SetActive(!online);
}

void Settings::Update()
{
    // The sync state can change while the page stays open, so it is polled. Unscaled time keeps
    // the polling going when game time is stopped.
    sinceSyncRefresh += Time::unscaledDeltaTime;
    if (sinceSyncRefresh < 0.5f)
        return;
    // Starting again from zero means that a long frame, say 2 s, causes one refresh and not four.
    sinceSyncRefresh = 0.0f;
    RefreshSync();
}

// RefreshSwitches must come after TogglePref, since it draws what is stored.
void Settings::SwitchButton(const std::string& id)
{
    UiSounds::Play("ButtonClickedSound");
    TogglePref(id);
    RefreshSwitches();
}

void Settings::TogglePref(const std::string& id)
{
    // Uses the same default of 1 as RefreshSwitches, so the first press on an untouched switch
    // turns it off. With a different default here, that press could store the value already on
    // display.
    SaveManager::SetPref(id, SaveManager::GetPref(id, 1) == 1 ? 0 : 1);
    // Called after the pref is written, so a listener that reads it gets the new value. It runs
    // for whichever id was toggled, including "xray".
    if (volumesChanged)
        volumesChanged();
}

void Settings::PrivacyClicked()
{
    UiSounds::Play("ButtonClickedSound");
    Device::OpenURL(SettingsLinks::Current().privacy);
}

void Settings::TermsClicked()
{
    UiSounds::Play("ButtonClickedSound");
    Device::OpenURL(SettingsLinks::Current().terms);
}

void Settings::SocialInstaClicked()
{
    // The event is sent before the link opens, as opening it may take the player out of the game.
    Analytics::CustomEvent("InstaClicked");
    UiSounds::Play("ButtonClickedSound");
    Device::OpenURL(SettingsLinks::Current().instagram);
}

void Settings::SocialTwitterClicked()
{
    Analytics::CustomEvent("TwitterClicked");
    UiSounds::Play("ButtonClickedSound");
    Device::OpenURL(SettingsLinks::Current().twitter);
}

void Settings::SocialFacebookClicked()
{
    Analytics::CustomEvent("FacebookClicked");
    UiSounds::Play("ButtonClickedSound");
    Device::OpenURL(SettingsLinks::Current().facebook);
}

Settings& Settings::Build(Transform* page)
{
    using namespace Widgets;
    GameObject& root = Fill("Settings", page);
    GameObject& card = Box("Card", &root.transform(), {0.5f, 0.5f}, {0.0f, 80.0f}, {960.0f, 1420.0f});
    Card(card);
    Settings& s = root.AddComponent<Settings>();
    Label("Title", &Box("TitleBox", &card.transform(), {0.5f, 1.0f}, {0.0f, -90.0f}, {900.0f, 110.0f}).transform(), "Settings",
          72, TextAnchor::MiddleCenter, UiPalette::ink);
    // The last field points at the member that will receive the row's track image, which lets one
    // loop build the rows and still fill three separate references. The first field is both the
    // pref's key and part of the object names.
    const std::tuple<const char*, const char*, IconKind, Ref<Image>*> rows[] = {{"music", "Music", IconKind::Music, &s.music},
                                                                                {"sfx", "Sound effects", IconKind::Sound, &s.sfx},
                                                                                {"xray", "X-ray view", IconKind::User, &s.xray}};
    // Rows step down by 170, to -250, -420 and -590, which leaves the links at -820 clear. A
    // fourth row would land at -760 and, at 140 high, run into them.
    float y = -250.0f;
    for (const auto& [id, label, icon, image] : rows) {
        GameObject& row = Box(std::string("Row_") + id, &card.transform(), {0.5f, 1.0f}, {0.0f, y}, {860.0f, 140.0f});
        AddImage(row, Sprite::Rounded(40.0f), UiPalette::cardShade);
        GameObject& ic = Box("Icon", &row.transform(), {0.0f, 0.5f}, {70.0f, 0.0f}, {80.0f, 80.0f});
        AddImage(ic, Sprite::Icon(icon), UiPalette::ink);
        GameObject& text = Fill("Label", &row.transform());
        Rt(text).SetOffsetMin({140.0f, 0.0f});
        AddText(text, label, 46, TextAnchor::MiddleLeft, UiPalette::ink);
        // The click handler outlives this loop, so it captures a string of its own.
        const std::string key = id;
        Button& sw = MakeButton(std::string("Switch_") + id, &row.transform(), {1.0f, 0.5f}, {-120.0f, 0.0f}, {190.0f, 100.0f},
                                "", IconKind::None, UiPalette::go, [&s, key] { s.SwitchButton(key); });
        // The button's own image serves as the switch track: its colour shows on or off.
        Image& track = *sw.gameObject().GetComponent<Image>();
        track.sprite = Sprite::Rounded(50.0f, 8.0f);
        // Built in the "on" place, 45 to the right; RefreshSwitches moves it to match the stored
        // pref.
        GameObject& knob = Box("Knob", &sw.transform(), {0.5f, 0.5f}, {45.0f, 4.0f}, {80.0f, 80.0f});
        // Moves the knob ahead of anything MakeButton may have put under the button, because
        // RefreshSwitches takes child 0 as the knob.
        knob.transform().SetSiblingIndex(0);
        AddImage(knob, Sprite::Circle(), UiPalette::white);
        *image = &track;
        y -= 170.0f;
    }
    GameObject& links = Box("Links", &card.transform(), {0.5f, 1.0f}, {0.0f, -820.0f}, {860.0f, 130.0f});
    s.tosAndPpLinks = &links;
    MakeButton("PrivacyButton", &links.transform(), {0.5f, 0.5f}, {-220.0f, 0.0f}, {400.0f, 110.0f}, "Privacy", IconKind::None,
               UiPalette::blue, [&s] { s.PrivacyClicked(); });
    MakeButton("TermsButton", &links.transform(), {0.5f, 0.5f}, {220.0f, 0.0f}, {400.0f, 110.0f}, "Terms", IconKind::None,
               UiPalette::blue, [&s] { s.TermsClicked(); });
    GameObject& social = Box("Social", &card.transform(), {0.5f, 1.0f}, {0.0f, -970.0f}, {860.0f, 130.0f});
    MakeButton("InstagramButton", &social.transform(), {0.5f, 0.5f}, {-290.0f, 0.0f}, {260.0f, 110.0f}, "Insta", IconKind::None,
               UiPalette::coral, [&s] { s.SocialInstaClicked(); });
    MakeButton("TwitterButton", &social.transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {260.0f, 110.0f}, "Twitter", IconKind::None,
               Color(0.3f, 0.65f, 0.95f, 1.0f), [&s] { s.SocialTwitterClicked(); });
    MakeButton("FacebookButton", &social.transform(), {0.5f, 0.5f}, {290.0f, 0.0f}, {260.0f, 110.0f}, "Facebook", IconKind::None,
               Color(0.25f, 0.4f, 0.75f, 1.0f), [&s] { s.SocialFacebookClicked(); });
    // An empty holder, which Refresh keeps inactive.
    GameObject& pc = Box("PcSettings", &card.transform(), {0.5f, 0.0f}, {0.0f, 300.0f}, {10.0f, 10.0f});
    s.pcSettings = &pc;

    GameObject& ver = Box("Version", &card.transform(), {0.5f, 0.0f}, {0.0f, 210.0f}, {860.0f, 60.0f});
    // Left blank here; Refresh writes the version into it.
    Label("Text", &ver.transform(), "", 34, TextAnchor::MiddleCenter, UiPalette::inkSoft);
    s.version = &ver;
    GameObject& id = Box("UserId", &card.transform(), {0.5f, 0.0f}, {0.0f, 150.0f}, {860.0f, 60.0f});
    s.userId = &AddText(id, "", 30, TextAnchor::MiddleCenter, UiPalette::inkSoft);
    // The three status badges share one spot at the foot of the card, which works because
    // RefreshSync leaves only one of them active.
    GameObject& synced = Box("SyncedFully", &card.transform(), {0.5f, 0.0f}, {0.0f, 70.0f}, {520.0f, 70.0f});
    AddImage(synced, Sprite::Rounded(35.0f), UiPalette::go);
    Label("Text", &synced.transform(), "All progress saved to the cloud", 28, TextAnchor::MiddleCenter, UiPalette::white);
    s.syncedFully = &synced;
    GameObject& pending = Box("NotFullySynced", &card.transform(), {0.5f, 0.0f}, {0.0f, 70.0f}, {520.0f, 70.0f});
    AddImage(pending, Sprite::Rounded(35.0f), UiPalette::gold);
    Label("Text", &pending.transform(), "Progress waiting to sync", 28, TextAnchor::MiddleCenter, UiPalette::ink);
    s.notFullySynced = &pending;
    GameObject& away = Box("Offline", &card.transform(), {0.5f, 0.0f}, {0.0f, 70.0f}, {620.0f, 70.0f});
    AddImage(away, Sprite::Rounded(35.0f), UiPalette::locked);
    Label("Text", &away.transform(), "Offline: progress kept on this device", 28, TextAnchor::MiddleCenter, UiPalette::white);
    s.offline = &away;
    return s;
}
