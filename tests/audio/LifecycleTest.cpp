// Leaving and coming back: the pause, resume and quit analytics with their values, the resume
// right at start-up ignored, and the restart at "Start" after more than a minute away.
#include "audio/OnPauseSingleton.h"
#include "audio/PlayerInactiveListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/services/AppLifecycle.h"
#include "platform/storage/FileIO.h"
#include "platform/time/Time.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace {
// Sends pause, focus and quit events into a scene that holds both lifecycle components, then
// checks the analytics written and the scene left active. SetUp points Analytics at a file in a
// temporary folder and loads scene 103, whose builder creates the components, so they exist once
// LoadScene and a Frame have run. Events then reads that file back, one JSON object per line.
class LifecycleTest : public support::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Analytics::SetFile(dir.File("analytics.jsonl"));
        SceneManager::RegisterScene("Start", [](Scene& s) { s.CreateObject("StartRoot"); });
        SceneManager::RegisterScene("103", [](Scene&) {
            GameObject& go = GameObject::Create("Lifecycle");
            go.AddComponent<OnPauseSingleton>();
            go.AddComponent<PlayerInactiveListener>();
        });
        SceneManager::LoadScene("103");
        // This frame counts as game time too, which is why the pause test expects 31 frames and
        // not 30.
        Frame();
    }
    void TearDown() override
    {
        Analytics::SetFile("");
        EngineTest::TearDown();
    }
    std::vector<nlohmann::json> Events()
    {
        std::vector<nlohmann::json> events;
        // A file that can't be read gives an empty list, so a test can ask for events before any
        // was written.
        Result<std::string> text = FileIO::ReadText(dir.File("analytics.jsonl"));
        if (!text)
            return events;
        std::istringstream lines(*text);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                events.push_back(nlohmann::json::parse(line));
        return events;
    }

    support::TempDir dir;
};

TEST_F(LifecycleTest, PauseResumeAndQuitAreSentWithTheSceneAndGameTime)
{
    AppLifecycle::pause.Invoke(false);  // the resume that arrives right at start-up
    EXPECT_TRUE(Events().empty());
    Frames(30);
    Time::timeScale = 0.0f;  // a panel pauses the game: its time stands still
    Frames(60);
    const float gameTime = Time::time;
    AppLifecycle::pause.Invoke(true);
    AppLifecycle::pause.Invoke(false);
    AppLifecycle::quitRequested.Invoke();
    const std::vector<nlohmann::json> events = Events();
    ASSERT_EQ(events.size(), 3u);
    const char* names[] = {"ApplicationPaused", "ApplicationResumed", "ApplicationQuit"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        const std::string dump = events[i].dump();
        EXPECT_NE(dump.find(names[i]), std::string::npos) << dump;
        EXPECT_NE(dump.find("\"scene\":\"103\""), std::string::npos) << dump;
        EXPECT_NE(dump.find("\"purchasePopUpActive\":false"), std::string::npos) << dump;
        // The expected number goes through the same JSON serialiser, so its digits match the
        // written ones as text; std::to_string would round to six decimals.
        EXPECT_NE(dump.find("\"time\":" + nlohmann::json(gameTime).dump()), std::string::npos) << dump;
    }
    EXPECT_NEAR(gameTime, 31.0f / 60.0f, 1e-3f) << "the first frame and the next 30, none of the paused ones";
}

TEST_F(LifecycleTest, MoreThanAMinuteAwayStartsOverAtStart)
{
    struct Case {
        float away;
        const char* expected;
    };
    // The case that changes the scene comes last, since nothing reloads 103 between cases. Exactly
    // 60 seconds still stays; only more than that starts over.
    for (const Case& c : {Case{30.0f, "103"}, Case{60.0f, "103"}, Case{61.0f, "Start"}}) {
        SCOPED_TRACE(c.away);
        AppLifecycle::focus.Invoke(false);
        // One long frame stands for the whole absence.
        Frame(c.away);
        AppLifecycle::focus.Invoke(true);
        Frame();
        EXPECT_EQ(SceneManager::GetActiveScene().name(), c.expected);
    }
}
}  // namespace
