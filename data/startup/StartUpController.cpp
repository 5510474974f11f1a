// The start-up sequence; see the header.
#include "data/startup/StartUpController.h"

#include "data/startup/StartUpServices.h"
#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "data/store/StartUpBundles.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Device.h"
#include "platform/time/Time.h"

void StartUpController::Awake()
{
    // A start-up before this one may still be finishing its cloud steps behind the menu: this
    // one does them again, so that one ends here.
    if (StartUpController* old = instance.Get(); old != nullptr && old != this && old->keptForCloud)
        Destroy(old->gameObject());
    instance = this;
}

void StartUpController::Start()
{
    loadingRate = 1.0f / float(loadingBarSections > 0 ? loadingBarSections : 15);
    Time::targetFrameRate = 30;
    Log::Info("shader level: " + std::to_string(Device::GraphicsShaderLevel()));
    SetFill(0.0f);
    StartUpServices::ConfigureSocialPlatform();
    StartRoutine(StartUpRoutine());
}

float StartUpController::Fill() const
{
    const Image* bar = LoadingBar.Get();
    return bar != nullptr ? bar->fillAmount : 0.0f;
}

void StartUpController::SetFill(float value)
{
    if (Image* bar = LoadingBar.Get())
        bar->fillAmount = value;
}

void StartUpController::Status(const std::string& line)
{
    if (Text* label = text.Get())
        label->text = line;
}

void StartUpController::CloudShare(float sections)
{
    if (!cloudBehind)
        SetFill(Fill() + sections * loadingRate);
}

void StartUpController::CloudStatus(const std::string& line)
{
    if (!cloudBehind)
        Status(line);
}

void StartUpController::LoginSuccess() { loginDone = true; }
void StartUpController::RefreshSuccess() { refreshDone = true; }

void StartUpController::RefreshFail(const BackendError& error)
{
    refreshFailed = true;
    StartUpServices::BackendError(error);
}

void StartUpController::LoadingFinished()
{
    finished = true;
    if (cloudRunning && !keptForCloud) {
        keptForCloud = true;
        SceneManager::DontDestroyOnLoad(gameObject());
    }
    if (Image* bar = LoadingBar.Get())
        if (Transform* parent = bar->transform().parent())
            parent->gameObject().SetActive(false);
    if (GameObject* screen = start.Get())
        screen->SetActive(true);
}

// The steps run one after another; each waits frame by frame where it must.
Routine StartUpController::StartUpRoutine()
{
    Log::Info("startUpRunning");
    co_await CheckSave();
    if (cloudBehindStartScreen) {
        // The bar and the text stand where the two steps would leave them.
        cloudBehind = true;
        cloudRunning = true;
        SetFill(Fill() + 4.0f * loadingRate);
        Status("Examine recovery device");
        StartRoutine(CloudStepsBehind());
    } else {
        co_await LogIn();
        co_await RefreshCloudProgress();
    }
    co_await LoadBundleIndex();
    co_await LoadBundle(StartUpBundles::suitsName, StartUpBundles::suitsBundle, loadingRate);
    co_await LoadBundle(StartUpBundles::essentialScenesName, StartUpBundles::essentialScenesBundle, loadingRate);
    co_await LoadBundle(StartUpBundles::essentialsName, StartUpBundles::essentialBundle, loadingRate);
    co_await LoadLevelBundles();
    SetFill(1.0f);
    LoadingFinished();
}

Routine StartUpController::CloudStepsBehind()
{
    co_await LogIn();
    co_await RefreshCloudProgress();
    cloudRunning = false;
    // Kept past the start-up scene only for these steps.
    if (keptForCloud)
        Destroy(gameObject());
}

// Every local of a step lives at its top, and waits capture only plain values: g++ 12
// mishandles inner-block locals and owning captures in an awaited expression.

Routine StartUpController::CheckSave()
{
    Status("Check booster");
    Log::Info("LoadingScreen started");
    SaveManager::CheckSaves();
    // CheckSaves leaves a record even when the data folder cannot be written (the player is
    // told and plays from memory), so this wait ends.
    while (!SaveLoad::current)
        co_await Wait::NextFrame();
    Log::Info("save data loaded");
    SetFill(Fill() + loadingRate);
    SetFill(Fill() + loadingRate);
    Status("Inspect spaceship");
}

Routine StartUpController::LogIn()
{
    Ref<StartUpController> self(this);
    float deadline = 0.0f;
    if (!StartUpServices::IsLoggedIn() || StartUpServices::ForceRelogin()) {
        loginDone = false;
        StartUpServices::Login([self] {
            if (StartUpController* c = self.Get())
                c->LoginSuccess();
        });
        Log::Info("loggingin");
        deadline = Time::realtimeSinceStartup + loginTimeoutSeconds;
        co_await Wait::Until([this, deadline] { return loginDone || Time::realtimeSinceStartup >= deadline; });
        if (!loginDone)
            Log::Warning("The login did not answer in " + std::to_string(int(loginTimeoutSeconds)) + " s; going on offline");
        Log::Info("done");
    }
    CloudShare(1.0f);
    Log::Info("is loggedin");
}

Routine StartUpController::RefreshCloudProgress()
{
    Ref<StartUpController> self(this);
    float deadline = 0.0f;
    StartUpServices::UpdateFriendPlacementList();
    refreshDone = false;
    refreshFailed = false;
    CloudShare(1.0f);
    SaveManager::GetStatisticsData(
        [self] {
            if (StartUpController* c = self.Get())
                c->RefreshSuccess();
        },
        [self](const BackendError& error) {
            if (StartUpController* c = self.Get())
                c->RefreshFail(error);
        });
    // A reported failure belongs to the error handling, which restarts or quits; only silence
    // (or a failure nobody handles) lets start-up go on without the cloud copy.
    deadline = Time::realtimeSinceStartup + refreshTimeoutSeconds;
    co_await Wait::Until([this, deadline] {
        if (refreshDone)
            return true;
        if (refreshFailed)
            return !StartUpServices::backendError;
        return Time::realtimeSinceStartup >= deadline;
    });
    if (!refreshDone)
        Log::Warning("The cloud progress could not be refreshed; going on with the local record");
    refreshDone = false;
    CloudShare(1.0f);
    CloudShare(1.0f);
    CloudStatus("Examine recovery device");
}

Routine StartUpController::LoadBundleIndex()
{
    std::shared_ptr<BundleCreateRequest> request;
    if (StartUpBundles::manifest) {
        StartUpBundles::manifest->Unload(true);
        StartUpBundles::manifest.reset();
    }
    request = ContentBundle::LoadFromFileAsync(StartUpBundles::FullPath(StartUpBundles::ManifestName()));
    while (!request->isDone)
        co_await Wait::NextFrame();
    StartUpBundles::manifest = request->assetBundle;
    SetFill(Fill() + loadingRate);
}

void StartUpController::ResetLevelBundleSlots()
{
    if (auto& levels = StartUpBundles::levels; levels) {
        Log::Info("levels bundle not null");
        Log::Info("levels length " + std::to_string(levels->size()));
        for (auto& bundle : *levels)
            if (bundle) {
                bundle->Unload(true);
                bundle.reset();
            }
        if (levels->size() != size_t(StartUpBundles::levelBundlesAmount))
            levels = std::make_unique<std::vector<std::shared_ptr<ContentBundle>>>(StartUpBundles::levelBundlesAmount);
        Log::Info("levels bundle resetted");
    } else {
        StartUpBundles::levels =
            std::make_unique<std::vector<std::shared_ptr<ContentBundle>>>(StartUpBundles::levelBundlesAmount);
    }
}

Routine StartUpController::LoadLevelBundles()
{
    std::shared_ptr<BundleCreateRequest> request;
    ResetLevelBundleSlots();
    Log::Info("starting to get level bundles");
    Status("Arm electronics");
    for (levelBundleIndex = 1; levelBundleIndex <= StartUpBundles::levelBundlesAmount; ++levelBundleIndex) {
        tmpSliderVal = Fill();
        request = ContentBundle::LoadFromFileAsync(StartUpBundles::FullPath(StartUpBundles::LevelsName(levelBundleIndex)));
        while (!request->isDone) {
            SetFill(tmpSliderVal + request->progress * loadingRate * 5.0f * 0.25f);
            co_await Wait::NextFrame();
        }
        // The bar is not raised again on completion: the four shares add up to the last 5 r.
        if (StartUpBundles::levels)
            (*StartUpBundles::levels)[size_t(levelBundleIndex - 1)] = request->assetBundle;
    }
}

Routine StartUpController::LoadBundle(const std::string& bundleName, std::shared_ptr<ContentBundle>& slot, float share)
{
    if (slot) {
        slot->Unload(true);
        slot.reset();
    }
    tmpSliderVal = Fill();
    std::shared_ptr<BundleCreateRequest> request = ContentBundle::LoadFromFileAsync(StartUpBundles::FullPath(bundleName));
    while (!request->isDone) {
        SetFill(tmpSliderVal + request->progress * share);
        co_await Wait::NextFrame();
    }
    slot = request->assetBundle;
    SetFill(tmpSliderVal + share);
}
