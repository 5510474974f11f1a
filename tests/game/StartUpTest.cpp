// The start-up scene run headless and offline: the steps in their order with the bar's shares,
// the bundles held afterwards, missing and damaged bundles, a login that never answers, a
// second start-up in the same run, the start button opening the menu, and the cloud steps
// finishing behind the start screen.
#include "audio/MenuSfxControl.h"
#include "audio/SoundBank.h"
#include "data/cloud/ErrorModal.h"
#include "data/cloud/LoadingPanel.h"
#include "data/startup/StartUpController.h"
#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/storage/FileIO.h"
#include "scenery/ShowcasePlanet.h"
#include "tests/game/GameFixture.h"

#include <filesystem>

namespace {
class StartUpTest : public support::GameTest {
protected:
    struct Sample {
        std::string status;
        float fill;
    };

    // Runs "Start" to its start screen, noting the status text and the bar after each frame.
    std::vector<Sample> RunStartUp()
    {
        std::vector<Sample> samples;
        SceneManager::LoadScene("Start");
        Frame();
        EXPECT_EQ(ActiveScene(), "Start");
        const bool finished = RunUntil(
            [&] {
                StartUpController* c = StartUpController::instance.Get();
                if (c == nullptr)
                    return false;
                const Text* label = c->text.Get();
                samples.push_back({label != nullptr ? label->text : "", c->Fill()});
                return c->Finished();
            },
            2000);
        EXPECT_TRUE(finished);
        return samples;
    }

    // The bar when `status` first shows.
    static float FillWhenShown(const std::vector<Sample>& samples, const std::string& status)
    {
        for (const Sample& s : samples)
            if (s.status == status)
                return s.fill;
        ADD_FAILURE() << "never shown: " << status;
        return -1.0f;
    }

    static void CorruptFile(const std::string& path)
    {
        Result<std::vector<uint8_t>> bytes = FileIO::ReadBytes(path);
        ASSERT_TRUE(bytes);
        (*bytes)[bytes->size() / 2] ^= 0x5A;
        ASSERT_TRUE(FileIO::WriteAtomically(path, bytes->data(), bytes->size()));
    }
};

TEST_F(StartUpTest, OfflineStartUpRunsItsStepsInOrderAndShowsTheStartScreen)
{
    LogCapture log;
    const std::vector<Sample> samples = RunStartUp();

    std::vector<std::string> shown;
    for (const Sample& s : samples)
        if (shown.empty() || shown.back() != s.status)
            shown.push_back(s.status);
    EXPECT_EQ(shown, (std::vector<std::string>{"Inspect spaceship", "Examine recovery device", "Arm electronics"}))
        << "\"Check booster\" is replaced within the first frame, once the record exists";
    const float r = 1.0f / 15.0f;
    EXPECT_NEAR(FillWhenShown(samples, "Examine recovery device"), 6 * r, 1e-4f);
    EXPECT_NEAR(FillWhenShown(samples, "Arm electronics"), 10 * r, 1e-4f);
    for (size_t i = 1; i < samples.size(); ++i)
        EXPECT_GE(samples[i].fill + 1e-6f, samples[i - 1].fill) << "the bar never moves back";
    EXPECT_FLOAT_EQ(samples.back().fill, 1.0f);

    // The diagnostic lines, in order.
    std::vector<std::string> expected = {
        "startUpRunning", "LoadingScreen started",        "save data loaded", "loggingin", "done",
        "is loggedin",    "starting to get level bundles"};
    size_t next = 0;
    for (const LogCapture::Line& line : log.lines)
        if (next < expected.size() && line.text == expected[next])
            ++next;
    EXPECT_EQ(next, expected.size()) << "missing or out of order: " << (next < expected.size() ? expected[next] : "");

    EXPECT_TRUE(SaveLoad::SaveExist());
    ASSERT_NE(StartUpBundles::manifest, nullptr);
    ASSERT_NE(StartUpBundles::suitsBundle, nullptr);
    EXPECT_NE(StartUpBundles::essentialScenesBundle, nullptr);
    EXPECT_NE(StartUpBundles::essentialBundle, nullptr);
    ASSERT_NE(StartUpBundles::levels, nullptr);
    ASSERT_EQ(StartUpBundles::levels->size(), 4u);
    for (const auto& b : *StartUpBundles::levels)
        EXPECT_NE(b, nullptr);
    EXPECT_TRUE((*StartUpBundles::levels)[0]->HasScene("101"));
    EXPECT_NE(StartUpBundles::LoadItemAsset("astro2"), nullptr) << "suits are found by id";

    GameObject* startScreen = GameObject::Find("StartScreen");
    ASSERT_NE(startScreen, nullptr);
    EXPECT_EQ(GameObject::Find("LoadingDisplay"), nullptr) << "the loading display is hidden";
    EXPECT_NE(ObjectiveManager::Instance.Get(), nullptr);
    EXPECT_NE(ExperienceManager::Instance.Get(), nullptr);
}

TEST_F(StartUpTest, AnOpenSessionSkipsTheLoginButTheBarKeepsItsShare)
{
    int logins = 0;
    StartUpServices::isLoggedIn = [] { return true; };
    StartUpServices::login = [&logins](StartUpServices::Action feedback) {
        ++logins;
        feedback();
    };
    LogCapture log;
    const std::vector<Sample> samples = RunStartUp();
    EXPECT_EQ(logins, 0);
    EXPECT_FALSE(log.Contains("loggingin"));
    EXPECT_NEAR(FillWhenShown(samples, "Examine recovery device"), 6.0f / 15.0f, 1e-4f);

    // A forced relogin logs in even with a session.
    StartUpServices::forceRelogin = [] { return true; };
    RunStartUp();
    EXPECT_EQ(logins, 1);
}

TEST_F(StartUpTest, MissingAndDamagedBundlesAreLoggedAndStartUpGoesOn)
{
    std::filesystem::remove(StartUpBundles::FullPath("levels3"));
    CorruptFile(StartUpBundles::FullPath("essentials"));
    LogCapture log;
    RunStartUp();
    EXPECT_EQ(StartUpBundles::essentialBundle, nullptr);
    ASSERT_NE(StartUpBundles::levels, nullptr);
    EXPECT_EQ((*StartUpBundles::levels)[2], nullptr);
    EXPECT_NE((*StartUpBundles::levels)[0], nullptr);
    EXPECT_NE(StartUpBundles::suitsBundle, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "levels3: no such file"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "essentials: "));
    EXPECT_NE(GameObject::Find("StartScreen"), nullptr);
}

TEST_F(StartUpTest, ALoginThatNeverAnswersIsGivenUpAndStartUpGoesOnOffline)
{
    StartUpServices::login = [](StartUpServices::Action) {};
    LogCapture log;
    SceneManager::LoadScene("Start");
    // 20 s of frames pass without an answer; then start-up goes on.
    EXPECT_TRUE(RunUntil([] { return StartUpController::instance && StartUpController::instance->Finished(); }, 700));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "The login did not answer"));
}

TEST_F(StartUpTest, AReportedRefreshFailureHoldsStartUpForTheErrorHandling)
{
    struct FailingBackend : OfflineBackend {
        void GetStatisticsData(std::function<void()>, std::function<void(const BackendError&)> fail) override
        {
            fail(BackendError{1074, "session expired", ""});
        }
    };
    SaveManager::SetBackend(std::make_unique<FailingBackend>());
    std::vector<int> handled;
    StartUpServices::backendError = [&handled](const BackendError& e) { handled.push_back(e.code); };
    SceneManager::LoadScene("Start");
    EXPECT_FALSE(RunUntil([] { return StartUpController::instance && StartUpController::instance->Finished(); }, 900));
    EXPECT_EQ(handled, std::vector<int>{1074});
    EXPECT_NEAR(StartUpController::instance->Fill(), 4.0f / 15.0f, 1e-4f);
}

// The cloud steps behind the start screen (as a browser page runs them): the start screen comes
// while the login is still unanswered, with the bar where the steps would have left it; the
// player goes on to the menu; the login answers there and what the cloud holds still merges into
// the record and is saved; then the kept controller goes. A later start-up ends an unfinished one.
TEST_F(StartUpTest, BehindTheStartScreenTheCloudStepsFinishAfterThePlayerWentOn)
{
    struct Behind {
        Behind() { StartUpController::cloudBehindStartScreen = true; }
        ~Behind() { StartUpController::cloudBehindStartScreen = false; }
    } behind;
    // The cloud's copy has more experience than this new record.
    struct CloudBackend : OfflineBackend {
        int refreshes = 0;
        void GetStatisticsData(std::function<void()> success, std::function<void(const BackendError&)>) override
        {
            ++refreshes;
            if (SaveLoad::current)
                SaveLoad::current->exp = std::max(SaveLoad::current->exp, 250);
            (void)SaveLoad::Save();
            success();
        }
    };
    auto backend = std::make_unique<CloudBackend>();
    CloudBackend* cloud = backend.get();
    SaveManager::SetBackend(std::move(backend));
    std::vector<StartUpServices::Action> pending;
    StartUpServices::login = [&pending](StartUpServices::Action feedback) { pending.push_back(std::move(feedback)); };
    SceneManager::RegisterScene("Menu", [](Scene& s) { s.CreateObject("MenuRoot"); });

    const std::vector<Sample> samples = RunStartUp();
    ASSERT_EQ(pending.size(), 1u) << "the login was not asked for";
    EXPECT_EQ(cloud->refreshes, 0) << "the refresh ran before the login answered";
    const float r = 1.0f / 15.0f;
    EXPECT_NEAR(FillWhenShown(samples, "Examine recovery device"), 6 * r, 1e-4f);
    EXPECT_NEAR(FillWhenShown(samples, "Arm electronics"), 10 * r, 1e-4f);
    EXPECT_FLOAT_EQ(samples.back().fill, 1.0f);

    ASSERT_TRUE(Tap("StartButton"));
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == "Menu"; }, 10));
    EXPECT_NE(GameObject::Find("StartUpController"), nullptr) << "the unfinished steps died with their scene";

    pending.front()();
    EXPECT_TRUE(RunUntil([&] { return cloud->refreshes == 1 && GameObject::Find("StartUpController") == nullptr; }, 10));
    EXPECT_EQ(ActiveScene(), "Menu");
    ASSERT_TRUE(SaveLoad::Load());
    EXPECT_EQ(SaveLoad::current->exp, 250) << "what the cloud held is not in the saved record";

    // Start again while a login hangs, then once more: the first run's steps end with it, so
    // only the newest run's login answer counts and one refresh follows.
    pending.clear();
    RunStartUp();
    ASSERT_TRUE(Tap("StartButton"));
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == "Menu"; }, 10));
    RunStartUp();
    ASSERT_EQ(pending.size(), 2u);
    pending.front()();
    pending.back()();
    Frames(5);
    EXPECT_EQ(cloud->refreshes, 2);
}

TEST_F(StartUpTest, ASecondStartUpUnloadsThePreviousBundlesFirst)
{
    RunStartUp();
    std::shared_ptr<ContentBundle> oldSuits = StartUpBundles::suitsBundle;
    std::shared_ptr<ContentBundle> oldLevels = (*StartUpBundles::levels)[0];
    std::shared_ptr<BundleAsset> oldSuit = StartUpBundles::LoadItemAsset("astro1");
    auto* levelArray = StartUpBundles::levels.get();
    LogCapture log;
    RunStartUp();
    EXPECT_FALSE(oldSuits->isLoaded());
    EXPECT_FALSE(oldLevels->isLoaded());
    EXPECT_TRUE(oldSuit->unloaded) << "unloaded with its objects";
    EXPECT_TRUE(StartUpBundles::suitsBundle->isLoaded());
    EXPECT_EQ(StartUpBundles::levels.get(), levelArray) << "an array of four slots is reused";
    EXPECT_TRUE(log.Contains("levels bundle not null"));
    EXPECT_TRUE(log.Contains("levels bundle resetted"));
    EXPECT_EQ(ContentBundle::GetAllLoadedBundles().size(), 8u);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "already loaded"));
}

TEST_F(StartUpTest, TheStartButtonOpensTheMenu)
{
    SceneManager::RegisterScene("Menu", [](Scene& s) { s.CreateObject("MenuRoot"); });
    RunStartUp();
    ASSERT_TRUE(Tap("StartButton"));
    EXPECT_TRUE(RunUntil([] { return ActiveScene() == "Menu"; }, 10));
    EXPECT_NE(GameObject::Find("MusicControl"), nullptr) << "the run-wide objects came along";
    // Errors of any later scene have a dialog to show in, hidden until one comes.
    ErrorModal* modal = ErrorModal::Instance();
    ASSERT_NE(modal, nullptr);
    EXPECT_FALSE(modal->contentArea.Get()->activeSelf());
    EXPECT_NE(LoadingPanel::Instance(), nullptr);
}

TEST_F(StartUpTest, TheTitleScreenTurnsThePlanetAndLeavesNoCameraToTheMenu)
{
    SceneManager::RegisterScene("Menu", [](Scene& s) { s.CreateObject("MenuRoot"); });
    RunStartUp();
    ShowcasePlanet* planet = FindObjectOfType<ShowcasePlanet>();
    ASSERT_NE(planet, nullptr);
    ASSERT_NE(Camera::Main(), nullptr);
    const Quaternion before = planet->transform().rotation();
    Frames(30);
    EXPECT_GT(Rotation::Angle(before, planet->transform().rotation()), 1.0f) << "it turns";
    ASSERT_TRUE(Tap("StartButton"));
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == "Menu"; }, 10));
    EXPECT_EQ(Camera::Main(), nullptr) << "the title's camera stays with the title";
    EXPECT_EQ(FindObjectOfType<ShowcasePlanet>(), nullptr);
}

// The win panel's challenge slots are numbered 1 to 3 and ask the medal sound by that number.
TEST_F(StartUpTest, EveryChallengeSlotHasItsMedalSound)
{
    RunStartUp();
    const MenuSfxControl* sfx = MenuSfxControl::instance.Get();
    ASSERT_NE(sfx, nullptr);
    ASSERT_EQ(sfx->medalClips.size(), 4u);
    EXPECT_EQ(sfx->medalClips[1], SoundBank::Get("medal_bronze"));
    EXPECT_EQ(sfx->medalClips[2], SoundBank::Get("medal_silver"));
    EXPECT_EQ(sfx->medalClips[3], SoundBank::Get("medal_gold"));
}
}  // namespace
