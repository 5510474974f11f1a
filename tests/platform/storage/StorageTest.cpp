// Preferences persist across a restart, survive a damaged file, and files are replaced whole.
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/Prefs.h"
#include "tests/support/FreshDataFolder.h"

#include <gtest/gtest.h>

namespace {
// GoogleTest builds a new fixture for each test, so no preference or file carries over from one
// test to the next.
class StorageTest : public ::testing::Test {
protected:
    support::FreshDataFolder dir;
};

TEST_F(StorageTest, PrefsPersistAcrossARestart)
{
    EXPECT_EQ(Prefs::GetInt("music", 1), 1) << "the fallback when the key was never set";
    Prefs::SetInt("music", 0);
    Prefs::SetFloat("volume", 0.25f);
    Prefs::SetString("name", "Zaru");
    // No explicit save comes before this, so the setters alone must be enough for the values to
    // survive.
    Prefs::Reload();  // as if the game started again
    // The fallback 1 differs from the stored 0, so a lost value would show.
    EXPECT_EQ(Prefs::GetInt("music", 1), 0);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("name"), "Zaru");
    EXPECT_TRUE(Prefs::HasKey("music"));
    Prefs::DeleteKey("music");
    // Reloading after the delete shows that the removal was stored too, not just applied in
    // memory.
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("music"));
}

TEST_F(StorageTest, ADamagedPrefsFileIsKeptAsideAndDefaultsApply)
{
    ASSERT_TRUE(FileIO::WriteAtomically(dir.File("prefs.json"), std::string("{not json")));
    // The capture must exist before Reload, which is the call that meets the damaged file and logs
    // the error.
    LogCapture log;
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("sfx", 1), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "moved aside"));
    EXPECT_TRUE(FileIO::Exists(dir.File("prefs.json.corrupt")));
    // Preferences must be usable again after the damage: a new value is written and survives
    // another reload.
    Prefs::SetInt("sfx", 0);
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("sfx", 1), 0);
}

TEST_F(StorageTest, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary)
{
    const std::string path = dir.File("f.bin");
    // The first text is longer on purpose. Overwriting it in place would leave its tail behind and
    // give "secondversion, longer".
    ASSERT_TRUE(FileIO::WriteAtomically(path, std::string("first version, longer")));
    ASSERT_TRUE(FileIO::WriteAtomically(path, std::string("second")));
    Result<std::string> text = FileIO::ReadText(path);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "second");
    EXPECT_FALSE(FileIO::Exists(path + ".tmp"));
}

TEST_F(StorageTest, WriteErrorsAreReportedNotSwallowed)
{
    // The parent folders do not exist, and the write reports that as an error instead of creating
    // them.
    Result<void> r = FileIO::WriteAtomically(dir.File("missing/folder/f.bin"), std::string("x"));
    EXPECT_FALSE(r);
    EXPECT_NE(r.error().find("cannot create"), std::string::npos);
    EXPECT_FALSE(FileIO::ReadBytes(dir.File("nothing")));
}

TEST_F(StorageTest, MoveAsideNeverOverwritesAnEarlierCopy)
{
    const std::string path = dir.File("save");
    // Three rounds need three names: the plain suffix first, then .1 and .2.
    for (int i = 0; i < 3; ++i) {
        // The file has to be written again in each round, since the previous one moved it away.
        ASSERT_TRUE(FileIO::WriteAtomically(path, std::to_string(i)));
        ASSERT_TRUE(FileIO::MoveAside(path, "corrupt"));
    }
    EXPECT_TRUE(FileIO::Exists(path + ".corrupt"));
    EXPECT_TRUE(FileIO::Exists(path + ".corrupt.1"));
    EXPECT_TRUE(FileIO::Exists(path + ".corrupt.2"));
}
}  // namespace
