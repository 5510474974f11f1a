// What start-up and the loading scene ask of the parts around them: the backend session and
// login, the friends' progress, the error handling, the social platform, the music and the
// background. The game installs the real calls; until then each answers as an offline game
// would (no session, a login that ends at once, nothing to refresh), so start-up always runs.
#pragma once
#include "data/store/SaveManagerBackend.h"

#include <functional>

struct StartUpServices {
    using Action = std::function<void()>;

    static inline std::function<bool()> isLoggedIn;
    static inline std::function<bool()> forceRelogin;
    // Must call its feedback once the attempt has ended, failed or not.
    static inline std::function<void(Action feedback)> login;
    static inline Action updateFriendPlacementList;
    // Where backend failures go (the error messages); without one they are only logged.
    static inline std::function<void(const BackendError&)> backendError;
    static inline Action configureSocialPlatform;
    static inline std::function<void(int track)> changeMusicTrack;
    static inline std::function<void(int planet)> setBackgroundPlanet;

    // The calls with their offline answers.
    static bool IsLoggedIn();
    static bool ForceRelogin();
    static void Login(Action feedback);
    static void UpdateFriendPlacementList();
    static void BackendError(const ::BackendError& error);
    static void ConfigureSocialPlatform();
    static void ChangeMusicTrack(int track);
    static void SetBackgroundPlanet(int planet);

    // Back to the offline answers (tests, a new run).
    static void Reset();
};
