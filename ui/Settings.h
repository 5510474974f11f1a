// Settings: the settings page — music, sound effects and x-ray switches kept in the
// preferences, the version and player id, whether everything is synchronised with the cloud,
// and the legal and social links.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>

class Settings : public Behaviour {
public:
    Ref<Image> music, sfx, xray;
    Ref<GameObject> version;
    Ref<Text> userId;
    Ref<GameObject> syncedFully, notFullySynced;
    // Shown instead of both while there is no backend session: progress stays on this device.
    Ref<GameObject> offline;
    Ref<GameObject> tosAndPpLinks, pcSettings;
    Ref<Button> allLevels, allLevelsOutside;
    // Index 0 off, 1 on.
    Color spritesOffOn[2] = {{0.55f, 0.57f, 0.65f, 1.0f}, {0.30f, 0.74f, 0.46f, 1.0f}};
    int clickCounter = 0;
    // Asks the music and effect controllers to read their volumes again.
    static inline std::function<void()> volumesChanged;

    void OnEnable() override;
    // While shown, the sync state and the id follow the backend (a login or an upload finishes
    // while the page is open).
    void Update() override;
    void Refresh();
    // The id line and which of the three sync indicators shows.
    void RefreshSync();
    void SwitchButton(const std::string& id);
    // Flips the preference `id` ("music", "sfx", "xray") and lets the players read it again; the
    // settings page and the pause panel switch through it.
    static void TogglePref(const std::string& id);
    void PrivacyClicked();
    void TermsClicked();
    void SocialInstaClicked();
    void SocialTwitterClicked();
    void SocialFacebookClicked();
    void VersionClick() {}

    static Settings& Build(Transform* page);

private:
    void RefreshSwitches();
    float sinceSyncRefresh = 0.0f;
};
