// Loaded bundles: assets and scenes by name, background loads with their progress, missing and
// damaged files, a second copy refused, and unloading with or without what was made from them.
#include "platform/content/ContentBundle.h"
#include "platform/content/BundleScenes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/storage/FileIO.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

namespace {
using BundleFormat::Entry;
using BundleFormat::EntryKind;

// Writes real bundle files to a temporary directory and loads them through ContentBundle, either
// at once or spread over frames, then checks look-ups, failures and unloading. The set of loaded
// bundles, the scene decoders and the read budget per frame are static, so the fixture resets them
// around each test. Scene tests go one step further: a scene entry passes through the decoder
// registered for its type, and SceneManager runs the resulting builder.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class ContentBundleTest : public support::EngineTest {
protected:
    // The base fixture comes first, then the static state is cleared, so a bundle left loaded
    // elsewhere cannot cause an "already loaded" refusal here.
    void SetUp() override
    {
        support::EngineTest::SetUp();
        ContentBundle::ResetAll();
        BundleScenes::ClearDecoders();
        ContentBundle::bytesPerFrame = 256 * 1024;
    }
    // Undoes SetUp in reverse, with the base fixture last. The budget is restored because one test
    // lowers it to 4096.
    void TearDown() override
    {
        ContentBundle::ResetAll();
        BundleScenes::ClearDecoders();
        ContentBundle::bytesPerFrame = 256 * 1024;
        support::EngineTest::TearDown();
    }

    // Uses EXPECT because the ASSERT macros return without a value and so cannot be used in a
    // function that returns a path. The file name matters: a bundle takes its name from it, as
    // "levels1" shows.
    std::string WriteBundle(const std::string& name, const std::vector<Entry>& entries)
    {
        Result<std::vector<uint8_t>> bytes = BundleFormat::Write(entries);
        EXPECT_TRUE(bytes);
        const std::string path = dir.File(name);
        EXPECT_TRUE(FileIO::WriteAtomically(path, bytes->data(), bytes->size()));
        return path;
    }

    // Twenty scenes of 2000 bytes and a five-byte asset make about 40 KB. Each scene is filled
    // with one letter picked by its id, so 101 gives 101 % 26 = 23, an 'x'. "notes" must stay
    // last, because the damage test counts back from the end of the file.
    static std::vector<Entry> Levels()
    {
        std::vector<Entry> entries;
        for (int id = 101; id <= 120; ++id)
            entries.push_back({std::to_string(id), EntryKind::Scene, "level", Bytes(std::string(2000, char('a' + id % 26)))});
        entries.push_back({"notes", EntryKind::Asset, "text", Bytes("hello")});
        return entries;
    }

    support::TempDir dir;
};

TEST_F(ContentBundleTest, AssetsAndScenesAreFoundByNameAndKind)
{
    Result<std::shared_ptr<ContentBundle>> bundle = ContentBundle::LoadFromFile(WriteBundle("levels1", Levels()));
    ASSERT_TRUE(bundle) << bundle.error();
    EXPECT_EQ((*bundle)->name(), "levels1");
    EXPECT_EQ((*bundle)->GetAllAssetNames(), std::vector<std::string>{"notes"});
    EXPECT_EQ((*bundle)->GetAllScenePaths().size(), 20u);
    std::shared_ptr<BundleAsset> notes = (*bundle)->LoadAsset("notes");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->Text(), "hello");
    // Compares the pointers, not the contents: a second look-up must not build another asset.
    EXPECT_EQ((*bundle)->LoadAsset("notes"), notes) << "the same asset object on every call";
    LogCapture log;
    EXPECT_EQ((*bundle)->LoadAsset("101"), nullptr) << "a scene is not an asset";
    EXPECT_EQ((*bundle)->LoadAsset("missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no asset \"missing\""));
    // The look-up goes from a scene name to its bundle across the loaded bundles, without the
    // caller naming one.
    EXPECT_EQ(ContentBundle::FindBundleWithScene("105"), *bundle);
}

TEST_F(ContentBundleTest, BackgroundLoadReportsRisingProgressAndEndsAtOne)
{
    const std::string path = WriteBundle("levels1", Levels());
    ContentBundle::bytesPerFrame = 4096;  // about a dozen frames for ~40 KB
    std::shared_ptr<BundleCreateRequest> request = ContentBundle::LoadFromFileAsync(path);
    EXPECT_FALSE(request->isDone);
    float last = request->progress;
    int frames = 0;
    // The limit of 100 frames turns a load that never finishes into a failed test instead of a
    // hang.
    while (!request->isDone && frames < 100) {
        Frame();
        ++frames;
        // Progress must stay below 1 until the request is done, so the finishing frame is left out
        // here and checked after the loop.
        if (!request->isDone) {
            EXPECT_GE(request->progress, last);
            EXPECT_LT(request->progress, 1.0f);
        }
        last = request->progress;
    }
    ASSERT_TRUE(request->isDone);
    // At 4096 bytes a frame, 40 KB needs about ten frames; finishing in five or fewer would mean
    // the budget was ignored.
    EXPECT_GT(frames, 5);
    EXPECT_EQ(request->progress, 1.0f);
    ASSERT_NE(request->assetBundle, nullptr) << request->error;
    EXPECT_TRUE(request->assetBundle->HasScene("120"));
}

TEST_F(ContentBundleTest, MissingAndDamagedFilesEndWithoutABundleAndAnErrorLine)
{
    const std::string good = WriteBundle("essentials", Levels());
    // "notes" is the last entry, so the third byte from the end is the middle letter of "hello".
    // Inverting it leaves the header and table intact, and the error can therefore name the entry.
    Result<std::vector<uint8_t>> bytes = FileIO::ReadBytes(good);
    ASSERT_TRUE(bytes);
    (*bytes)[bytes->size() - 3] ^= 0xFF;
    const std::string damaged = dir.File("damaged");
    ASSERT_TRUE(FileIO::WriteAtomically(damaged, bytes->data(), bytes->size()));

    // Capturing starts before the requests, so an error logged straight away is caught as well as
    // one logged in a later frame.
    LogCapture log;
    auto missing = ContentBundle::LoadFromFileAsync(dir.File("nothing-here"));
    auto broken = ContentBundle::LoadFromFileAsync(damaged);
    // The default budget of 256 KB covers the 40 KB file in a single frame, so three frames leave
    // room to spare.
    Frames(3);
    for (const auto& request : {missing, broken}) {
        EXPECT_TRUE(request->isDone);
        EXPECT_EQ(request->assetBundle, nullptr);
        EXPECT_FALSE(request->error.empty());
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "nothing-here: no such file"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "damaged: entry \"notes\" is damaged"));
    // A failed load must not leave a half-made bundle registered, or a later load of the same file
    // would be refused.
    EXPECT_TRUE(ContentBundle::GetAllLoadedBundles().empty());
}

TEST_F(ContentBundleTest, ASecondCopyIsRefusedUntilTheFirstIsUnloaded)
{
    const std::string path = WriteBundle("astrosuits", {{"astro1", EntryKind::Asset, "item", Bytes("{}")}});
    Result<std::shared_ptr<ContentBundle>> first = ContentBundle::LoadFromFile(path);
    ASSERT_TRUE(first);
    Result<std::shared_ptr<ContentBundle>> again = ContentBundle::LoadFromFile(path);
    ASSERT_FALSE(again);
    EXPECT_NE(again.error().find("already loaded"), std::string::npos);
    (*first)->Unload(false);
    // The test still holds the first bundle here, so what permits the next load is the unloading,
    // not the end of the object.
    EXPECT_FALSE((*first)->isLoaded());
    EXPECT_TRUE(ContentBundle::LoadFromFile(path));
    // The result of the load above was a temporary and is already gone, yet the bundle still
    // counts as loaded: dropping the pointer does not unload it.
    EXPECT_EQ(ContentBundle::GetAllLoadedBundles().size(), 1u);
}

TEST_F(ContentBundleTest, UnloadingWithObjectsTakesEverythingMadeFromTheBundle)
{
    const std::string path = WriteBundle("astrosuits", {{"astro1", EntryKind::Asset, "item", Bytes("{\"suit\":1}")}});
    // Both rounds load the same path, so the second also relies on the first having unloaded its
    // bundle.
    for (bool withObjects : {false, true}) {
        SCOPED_TRACE(withObjects ? "with objects" : "bundle only");
        Result<std::shared_ptr<ContentBundle>> bundle = ContentBundle::LoadFromFile(path);
        ASSERT_TRUE(bundle);
        std::shared_ptr<BundleAsset> suit = (*bundle)->LoadAsset("astro1");
        // Ref lets the test ask later whether the object still exists; Get returns null once it
        // has been destroyed.
        Ref<GameObject> model(GameObject::Create("astro1"));
        (*bundle)->TrackObject(*model);
        int actions = 0;
        (*bundle)->OnUnloadObjects([&actions] { ++actions; });

        (*bundle)->Unload(withObjects);
        // Gives the destruction of tracked objects a frame to take effect before the checks.
        Frame();
        EXPECT_EQ(suit->unloaded, withObjects);
        EXPECT_EQ(suit->data.empty(), withObjects);
        EXPECT_EQ(actions, withObjects ? 1 : 0);
        EXPECT_EQ(model.Get() == nullptr, withObjects);
        LogCapture quiet;
        EXPECT_EQ((*bundle)->LoadAsset("astro1"), nullptr) << "an unloaded bundle hands out nothing";
        // After a bundle-only unload the model lives on, so it is destroyed by hand before the
        // next round.
        if (GameObject* go = model.Get())
            Destroy(go);
        Frame();
    }
}

TEST_F(ContentBundleTest, BundledScenesLoadByNameWhileTheirBundleIsLoaded)
{
    std::vector<std::string> built;
    // The decoder only turns the entry into a builder; the scene itself is made when SceneManager
    // runs that builder.
    BundleScenes::RegisterDecoder("level", [&built](const BundleAsset& scene) -> Result<SceneBuilder> {
        // The text is copied into the builder, which may run after the asset reference has ended.
        const std::string text = scene.Text();
        return SceneBuilder([&built, text](Scene& s) {
            built.push_back(text);
            s.CreateObject("LevelRoot");
        });
    });
    // This resolver answers for names that no loaded bundle holds, and its error text is what ends
    // up in the log.
    BundleScenes::Install([](const std::string& name) -> Result<SceneBuilder> {
        if (name == "fallback")
            return SceneBuilder([](Scene& s) { s.CreateObject("FallbackRoot"); });
        return Error{"nothing named " + name};
    });
    // "102" has the type "video", for which no decoder is registered, so it is found but cannot be
    // built.
    Result<std::shared_ptr<ContentBundle>> bundle = ContentBundle::LoadFromFile(WriteBundle(
        "levels1", {{"101", EntryKind::Scene, "level", Bytes("level 101")}, {"102", EntryKind::Scene, "video", Bytes("?")}}));
    ASSERT_TRUE(bundle);

    SceneManager::LoadScene("101");
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "101");
    EXPECT_EQ(built, std::vector<std::string>{"level 101"});

    SceneManager::LoadScene("fallback");
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "fallback");

    LogCapture log;
    SceneManager::LoadScene("102");
    // No Frame is needed first: a scene that cannot be built is reported during the LoadScene
    // call.
    EXPECT_TRUE(log.Contains("of type \"video\", which nothing here can build"));

    (*bundle)->Unload(true);
    // Empties the capture so that the next check sees only what the following load reports.
    log.Clear();
    SceneManager::LoadScene("101");
    EXPECT_TRUE(log.Contains("nothing named 101")) << "gone with its bundle";
}
}  // namespace
