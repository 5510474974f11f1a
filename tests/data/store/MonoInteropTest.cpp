// Files of .NET's own BinaryFormatter (Mono's), both ways: we read what it writes into the
// expected records, and it reads what we write into equal records. The C# side is
// tests/data/store/mono/SaveFixtures.cs, compiled into the build folder.
#include "data/store/GameSaveFormat.h"
#include "platform/storage/FileIO.h"
#include "tests/data/store/SaveFixtures.h"
#include "tests/support/TempDir.h"
#include "tools/SaveJson.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using savetest::FullRecord;

namespace {

// Runs the C# fixture program as a child process and compares three views of a save file: the
// record a test expects, what GameSaveFormat reads, and what Mono reads. The suite setup makes
// Mono write its files once into a shared temporary folder, and both tests depend on that having
// succeeded. Mono's view comes back as JSON on its output, which MonoDump turns into a GameSave so
// that plain equality can decide.
struct MonoRun {
    int status = -1;
    std::string out;
};

// The arguments go through the shell as written, so callers put paths in single quotes themselves.
// Standard error is folded into the same pipe, which puts Mono's own error text into the failure
// messages. If the pipe can't be opened, the status stays -1 and so counts as a failed run.
MonoRun Mono(const std::string& args)
{
    MonoRun r;
    std::string command = std::string("mono '") + MONO_FIXTURES_EXE + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return r;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.out.append(buffer, n);
    r.status = pclose(pipe);
    return r;
}

// A record as Mono's BinaryFormatter read it. Null list entries have no place in GameSave; the
// reader drops them, so they are dropped here too.
Result<GameSave> MonoDump(const std::string& file)
{
    MonoRun r = Mono("dump '" + file + "'");
    if (r.status != 0)
        return Error{"mono dump failed: " + r.out};
    // With exceptions switched off, bad JSON gives a discarded value, so stray output becomes an
    // Error instead of a throw.
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(r.out, nullptr, false);
    if (json.is_discarded())
        return Error{"mono printed no JSON: " + r.out};
    for (const char* list : {"le", "ObjsCom", "iul"}) {
        // A null list must stay null, since GameSave tells it apart from an empty one.
        if (!json[list].is_array())
            continue;
        nlohmann::ordered_json kept = nlohmann::ordered_json::array();
        for (auto& e : json[list])
            if (!e.is_null())
                kept.push_back(e);
        json[list] = kept;
    }
    return SaveJson::FromJson(json);
}

// What nulls.zaru holds after reading: null strings and lists stay unset, while nulls inside le
// and iul are gone. Level 101 has no objectives list at all, level 102 has one with two flags.
GameSave NullsRecord()
{
    GameSave s;
    s.acs.reset();
    s.ass.reset();
    s.playerId.reset();
    s.Objs.reset();
    s.ObjsCom.reset();
    s.le = {Level{101, -3004, false, false, LevelData{}}, Level{102, 0, false, false, LevelData{std::vector<bool>{true, false}}}};
    s.iul = {"astro1", "ship1"};
    return s;
}

// Lists are present but empty here, which must not turn into null on the way. iul needs clearing
// because a default record already owns astro1 and ship1; Objs and ObjsCom start out empty.
GameSave EmptyRecord()
{
    GameSave s;
    s.iul->clear();
    s.le = {Level{201, 0, false, false, LevelData{std::vector<bool>{}}}};
    return s;
}

class MonoInterop : public testing::Test {
protected:
    // Static because the suite shares one set of files; it stays null when setup stops early,
    // which delete accepts.
    static inline support::TempDir* dir = nullptr;
    static inline std::string skipReason;

    static void SetUpTestSuite()
    {
        if (std::system("command -v mono >/dev/null 2>&1") != 0) {
            skipReason = "mono is not installed (./run installs mono-runtime)";
            return;
        }
        if (!std::filesystem::exists(MONO_FIXTURES_EXE)) {
            skipReason = std::string("the fixture program was not built (mcs missing at configure time): ") + MONO_FIXTURES_EXE;
            return;
        }
        dir = new support::TempDir();
        MonoRun r = Mono("write '" + dir->path() + "'");
        // The reason makes SetUp skip the tests, so a failed write doesn't show up as missing
        // files later.
        if (r.status != 0)
            skipReason = "mono could not write the fixtures: " + r.out;
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override
    {
        if (!skipReason.empty())
            GTEST_SKIP() << skipReason;
    }
};

TEST_F(MonoInterop, WeReadBinaryFormatterFilesIntoTheExpectedRecords)
{
    struct Case {
        const char* file;
        GameSave expected;
        size_t warnings;
    };
    const std::vector<Case> cases = {
        {"fresh.zaru", GameSave{}, 0},     {"full.zaru", FullRecord(), 0},
        {"untyped.zaru", FullRecord(), 0},  // class records without member types
        {"xsd.zaru", FullRecord(), 0},      // every string with id -1, none shared
        {"nulls.zaru", NullsRecord(), 2},   // a null Level and 300 null strings dropped
        {"empty.zaru", EmptyRecord(), 0},   // empty lists sharing one empty array
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Result<std::vector<uint8_t>> bytes = FileIO::ReadBytes(dir->File(c.file));
        ASSERT_TRUE(bytes.ok()) << bytes.error();
        std::vector<std::string> warnings;
        Result<GameSave> save = GameSaveFormat::Read(*bytes, &warnings);
        ASSERT_TRUE(save.ok()) << save.error();
        EXPECT_EQ(*save, c.expected);
        EXPECT_EQ(warnings.size(), c.warnings);
        // And Mono itself agrees on what the file holds.
        Result<GameSave> mono = MonoDump(dir->File(c.file));
        ASSERT_TRUE(mono.ok()) << mono.error();
        EXPECT_EQ(*mono, *save);
    }
}

TEST_F(MonoInterop, BinaryFormatterReadsOurFilesIntoEqualRecords)
{
    GameSave nulls;
    nulls.acs.reset();
    nulls.ass.reset();
    nulls.playerId.reset();
    nulls.le.reset();
    nulls.Objs.reset();
    nulls.ObjsCom.reset();
    nulls.iul.reset();
    GameSave edges = EmptyRecord();
    // Adds the limits of the 32-bit fields, an empty string and a repeated one, and a level with
    // null objectives next to level 201, whose list is empty.
    edges.hrl = INT32_MIN;
    edges.exp = INT32_MAX;
    edges.le->push_back(Level{999, -1, true, true, LevelData{}});
    edges.iul = {"", "astro1", "astro1"};
    const std::vector<std::pair<const char*, GameSave>> cases = {{"fresh", GameSave{}},
                                                                 {"full", FullRecord()},
                                                                 {"nulls", nulls},
                                                                 {"nulls-in-lists-removed", NullsRecord()},
                                                                 {"edges", edges}};
    for (const auto& [name, record] : cases) {
        SCOPED_TRACE(name);
        // The prefix keeps our files apart from Mono's full.zaru and the others in the shared
        // folder.
        const std::string path = dir->File(std::string("ours-") + name + ".zaru");
        std::vector<uint8_t> bytes = GameSaveFormat::Write(record);
        ASSERT_TRUE(FileIO::WriteAtomically(path, bytes.data(), bytes.size()).ok());
        Result<GameSave> mono = MonoDump(path);
        ASSERT_TRUE(mono.ok()) << mono.error();
        EXPECT_EQ(*mono, record);
    }
}

}  // namespace
