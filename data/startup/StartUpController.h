// StartUpController: the start-up scene's controller. It makes sure a player record exists,
// logs in, refreshes the friends' progress, merges the cloud copy into the record and loads the
// content bundles, while the loading bar fills under its status texts; then it shows the start
// screen. Every run unloads the previous run's bundles first, so restarts do not pile them up.
#pragma once
#include "data/store/SaveManagerBackend.h"
#include "platform/content/ContentBundle.h"
#include "platform/core/Behaviour.h"
#include "platform/time/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>

class StartUpController : public Behaviour {
public:
    static inline Ref<StartUpController> instance;

    Ref<Text> text;
    Ref<Image> LoadingBar;
    int loadingBarSections = 15;
    float loadingRate = 0.0f;
    Ref<GameObject> start;
    bool loginDone = false;
    bool refreshDone = false;

    // Real seconds start-up waits for the login or the cloud refresh to answer before it goes
    // on offline; the backend client normally ends every request well before.
    float loginTimeoutSeconds = 20.0f;
    float refreshTimeoutSeconds = 20.0f;

    // Where the start screen must come quickly (a browser page), the login and the cloud
    // refresh run behind it: the bar takes their shares at once and the start screen waits only
    // for the record and the bundles. What the cloud holds still merges into the record when it
    // arrives, even after the player went on to the menu: the controller then outlives its
    // scene until those steps end (a later start-up ends it first, and does them again).
    static inline bool cloudBehindStartScreen = false;
    bool CloudStepsRunning() const { return cloudRunning; }

    void Awake() override;
    void Start() override;

    void LoginSuccess();
    void RefreshSuccess();
    void RefreshFail(const BackendError& error);
    void LoadingFinished();

    float Fill() const;
    bool Finished() const { return finished; }

private:
    // The start-up routine and its steps, in their order.
    Routine StartUpRoutine();
    Routine CheckSave();
    Routine LogIn();
    Routine RefreshCloudProgress();
    Routine CloudStepsBehind();
    Routine LoadBundleIndex();
    Routine LoadBundle(const std::string& bundleName, std::shared_ptr<ContentBundle>& slot, float share);
    Routine LoadLevelBundles();
    void ResetLevelBundleSlots();
    void SetFill(float value);
    void Status(const std::string& line);
    // The login's and the refresh's marks on the loading display, left out behind the start screen.
    void CloudShare(float sections);
    void CloudStatus(const std::string& line);

    bool refreshFailed = false;
    bool finished = false;
    bool cloudBehind = false;
    bool cloudRunning = false;
    bool keptForCloud = false;
    float tmpSliderVal = 0.0f;
    int levelBundleIndex = 0;
};
