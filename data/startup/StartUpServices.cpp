// The start-up seams and their offline answers; see the header.
#include "data/startup/StartUpServices.h"

#include "data/store/SaveManager.h"
#include "platform/core/Log.h"

bool StartUpServices::IsLoggedIn()
{
    // An installed hook decides alone; the backend's session is asked only without one.
    if (isLoggedIn)
        return isLoggedIn();
    return SaveManager::Backend().SessionPlayerId().has_value();
}

bool StartUpServices::ForceRelogin() { return forceRelogin ? forceRelogin() : false; }

void StartUpServices::Login(Action feedback)
{
    if (login) {
        login(std::move(feedback));
        return;
    }
    // The feedback runs before Login returns here, so a caller must clear its flag before calling.
    // Without this call, LoadingScene and StartUpController would wait out their whole login
    // timeout.
    Log::Info("StartUpServices: no backend login here, going on offline");
    if (feedback)
        feedback();
}

void StartUpServices::UpdateFriendPlacementList()
{
    if (updateFriendPlacementList)
        updateFriendPlacementList();
}

void StartUpServices::BackendError(const ::BackendError& error)
{
    if (backendError) {
        backendError(error);
        return;
    }
    // StartUpController goes on after a failed refresh only while `backendError` is empty, so this
    // log line is then the one trace of the failure.
    Log::Error("backend error " + std::to_string(error.code) + ": " + error.errorMessage);
}

void StartUpServices::ConfigureSocialPlatform()
{
    if (configureSocialPlatform)
        configureSocialPlatform();
}

void StartUpServices::ChangeMusicTrack(int track)
{
    if (changeMusicTrack)
        changeMusicTrack(track);
}

void StartUpServices::SetBackgroundPlanet(int planet)
{
    if (setBackgroundPlanet)
        setBackgroundPlanet(planet);
}

void StartUpServices::Reset()
{
    // A hook left out here would carry over into the next run.
    isLoggedIn = nullptr;
    forceRelogin = nullptr;
    login = nullptr;
    updateFriendPlacementList = nullptr;
    backendError = nullptr;
    configureSocialPlatform = nullptr;
    changeMusicTrack = nullptr;
    setBackgroundPlanet = nullptr;
}
