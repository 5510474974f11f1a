// Scenes by name: direct and background loads, activation held at 0.9, the loaded event,
// objects that survive loads.
#include "platform/core/SceneManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "tests/support/EngineTest.h"

namespace {
class Marker : public Behaviour {
public:
    // Static, because the count has to be read after the scene has taken its markers with it. It
    // therefore carries over between tests until SetUp clears it.
    static inline int destroyed = 0;
    void OnDestroy() override { ++destroyed; }
};

class SceneManagerTest : public support::EngineTest {
protected:
    void SetUp() override
    {
        support::EngineTest::SetUp();
        Marker::destroyed = 0;
        for (const char* name : {"Menu", "Level"}) {
            // The name is captured by value because the builder runs long after this loop has
            // ended. The pointer stays good, as it refers to a string literal.
            SceneManager::RegisterScene(name, [name](Scene& scene) {
                GameObject& root = scene.CreateObject(std::string(name) + "Root");
                root.AddComponent<Marker>();
            });
        }
    }
};

TEST_F(SceneManagerTest, LoadReplacesTheActiveSceneAtTheNextFrame)
{
    std::vector<std::string> loaded;
    // The vector is declared before the subscription, so it is destroyed after it and the callback
    // never outlives what it writes to.
    Subscription s = SceneManager::sceneLoaded.Subscribe([&](const std::string& n) { loaded.push_back(n); });
    SceneManager::LoadScene("Menu");
    // LoadScene only records the request. The switch happens in the next Frame, so the caller's
    // scene stays usable until then.
    EXPECT_NE(SceneManager::GetActiveScene().name(), "Menu");
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
    EXPECT_NE(GameObject::Find("MenuRoot"), nullptr);
    Ref<GameObject> menuRoot(GameObject::Find("MenuRoot"));
    SceneManager::LoadScene("Level");
    Frame();
    EXPECT_EQ(menuRoot.Get(), nullptr) << "nothing of a scene outlives it";
    // One, not two: Menu's marker died with its scene, while Level's is still alive.
    EXPECT_EQ(Marker::destroyed, 1);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Menu", "Level"}));
}

TEST_F(SceneManagerTest, BackgroundLoadWaitsAtNinetyPercentUntilAllowed)
{
    auto op = SceneManager::LoadSceneAsync("Level");
    op->allowSceneActivation = false;
    // Starts below any real progress, so the first comparison passes and the later ones check that
    // progress never goes backwards.
    float last = -1;
    for (int i = 0; i < 10; ++i) {
        Frame();
        EXPECT_GE(op->progress, last);
        last = op->progress;
    }
    EXPECT_EQ(op->progress, 0.9f) << "exactly, so a loading screen's `progress >= 0.9f` holds";
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(SceneManager::GetActiveScene().name(), "Level");
    // Permission takes effect in the next Frame, which finishes the operation, moves progress to 1
    // and switches the scene together.
    op->allowSceneActivation = true;
    Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level");
}

TEST_F(SceneManagerTest, DontDestroyOnLoadSurvivesLoads)
{
    GameObject& manager = GameObject::Create("Manager");
    GameObject::Create("child", &manager.transform());
    // The child is not passed here. It survives because it hangs below the object that is.
    SceneManager::DontDestroyOnLoad(manager);
    Ref<GameObject> ref(manager);
    SceneManager::LoadScene("Menu");
    Frame();
    SceneManager::LoadScene("Level");
    Frame();
    ASSERT_NE(ref.Get(), nullptr);
    EXPECT_EQ(&ref->scene(), &SceneManager::RunWideScene());
    EXPECT_NE(GameObject::Find("child"), nullptr);
}

TEST_F(SceneManagerTest, UnknownScenesAreReportedAndChangeNothing)
{
    // The capture has to exist before the loads, or it would miss the errors they log.
    LogCapture log;
    SceneManager::LoadScene("Nowhere");
    // An unknown name still yields an operation, already done after a frame and carrying an error,
    // so a caller that waits on isDone does not wait forever.
    auto op = SceneManager::LoadSceneAsync("Nowhere");
    Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->error.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nowhere"));
}

TEST_F(SceneManagerTest, TheSceneSourceBuildsScenesWithoutRegistration)
{
    SceneManager::SetSceneSource([](const std::string& name) -> Result<SceneBuilder> {
        // The source is asked by name and answers with a builder or an error, so it decides which
        // scenes exist.
        if (name != "103")
            return Error{"no level " + name};
        return SceneBuilder([](Scene& s) { s.CreateObject("Cube"); });
    });
    SceneManager::LoadScene("103");
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "103");
    EXPECT_NE(GameObject::Find("Cube"), nullptr);
}
}  // namespace
