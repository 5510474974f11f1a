// Local failures are told and survived, as the player meets them: the game's own error dialog
// (built as the game builds it) says once that progress cannot be saved, or that an unreadable
// save was set aside and where, while start-up still reaches the start screen and the game
// plays on from memory.
#include "data/store/PlayerNotices.h"
#include "data/cloud/CloudScreens.h"
#include "data/cloud/ErrorButton.h"
#include "data/cloud/ErrorModal.h"
#include "data/startup/StartUpController.h"
#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

class PlayerNoticesTest : public support::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        SaveManager::Reset();
        SaveLoad::current.reset();
        GameObject& canvas = GameObject::Create("DialogCanvas");
        modal = &CloudScreens::BuildErrorModal(canvas.transform());
    }
    void TearDown() override
    {
        SaveLoad::current.reset();
        SaveManager::Reset();
        EngineTest::TearDown();
        DataFolder::SetPath(support::ProcessDataFolder() + "/data");
        Prefs::Reload();
    }

    // What the player reads in the dialog; empty while it is closed.
    std::string Shown() const { return modal->Showing() ? modal->description->text : std::string(); }
    void PressOk()
    {
        for (ErrorButton* button : modal->buttonArea->GetComponentsInChildren<ErrorButton>(false))
            if (Button* b = button->button.Get())
                b->onClick.Invoke();
        Frame();
    }

    // A data folder that cannot be made or written: its parent is a file.
    std::string Unwritable()
    {
        std::ofstream(dir.File("not-a-folder")) << "x";
        return dir.File("not-a-folder") + "/cubehoard";
    }

    support::TempDir dir;
    ErrorModal* modal = nullptr;
};

TEST_F(PlayerNoticesTest, AnUnwritableDataFolderIsToldOnceAndTheGamePlaysOnFromMemory)
{
    LogCapture quiet;
    const std::string folder = Unwritable();
    DataFolder::SetPath(folder);
    SaveManager::CheckSaves();
    ASSERT_NE(SaveLoad::current, nullptr) << "a record to play with, in memory";
    Frame();
    const std::string text = Shown();
    EXPECT_NE(text.find("Your progress cannot be saved"), std::string::npos) << text;
    EXPECT_NE(text.find(folder), std::string::npos) << text;
    EXPECT_NE(text.find("keep playing"), std::string::npos) << text;
    PressOk();
    EXPECT_EQ(Shown(), "");

    // Playing on: every change stays in memory, and the player is not told again.
    SaveManager::SaveScoreForLevel(101, 3045, std::vector<bool>{true});
    SaveManager::GainCollectionExperience(10);
    Frames(3);
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(SaveManager::GetScoreForLevel(101), -3045);
    EXPECT_EQ(SaveManager::CollectionExperience(), 10);
}

TEST_F(PlayerNoticesTest, AnUnreadableSaveIsToldWithWhereItWasKept)
{
    LogCapture quiet;
    DataFolder::SetPath(dir.path());
    std::ofstream(dir.File("Cubehoard.zaru"), std::ios::binary) << "not a save at all";
    SaveManager::CheckSaves();
    Frame();
    const std::string kept = dir.File("Cubehoard.zaru.corrupt");
    ASSERT_TRUE(FileIO::Exists(kept));
    const std::string text = Shown();
    EXPECT_NE(text.find("could not be read"), std::string::npos) << text;
    EXPECT_NE(text.find(kept), std::string::npos) << text;
    PressOk();

    // A second start-up in the same run with a good save says nothing more.
    SaveLoad::current.reset();
    SaveManager::CheckSaves();
    Frames(3);
    EXPECT_EQ(Shown(), "");
}

TEST_F(PlayerNoticesTest, AnErrorOnShowWaitsAndTheNoticeFollowsWhenItCloses)
{
    LogCapture quiet;
    modal->showPanel({ErrorModalContent("", nullptr, Color{1.0f, 1.0f, 1.0f, 1.0f}, 0)}, "the server is away", "error", 0);
    DataFolder::SetPath(Unwritable());
    SaveManager::CheckSaves();
    Frames(3);
    EXPECT_EQ(Shown(), "the server is away");
    PressOk();
    EXPECT_NE(Shown().find("cannot be saved"), std::string::npos);
}

TEST_F(PlayerNoticesTest, StartUpWithAnUnwritableFolderReachesTheStartScreenAndTellsWhy)
{
    LogCapture quiet;
    DataFolder::SetPath(Unwritable());
    GameObject& display = GameObject::Create("LoadingDisplay");
    GameObject& bar = GameObject::Create("LoadingBar", &display.transform());
    GameObject& start = GameObject::Create("StartScreen");
    start.SetActive(false);
    GameObject& controllerObject = GameObject::Create("StartUpController");
    StartUpController& controller = controllerObject.AddComponent<StartUpController>();
    controller.LoadingBar = &bar.AddComponent<Image>();
    controller.text = &GameObject::Create("LoadingText", &display.transform()).AddComponent<Text>();
    controller.start = &start;
    for (int frame = 0; frame < 600 && !controller.Finished(); ++frame)
        Frame();
    EXPECT_TRUE(controller.Finished());
    EXPECT_TRUE(start.activeSelf());
    EXPECT_NE(Shown().find("Your progress cannot be saved"), std::string::npos) << Shown();
}

}  // namespace
