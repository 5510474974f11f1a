// `cubehoard-tool save`: dump prints the record in member order and only reads; write turns
// such JSON back into a save file; bad input exits non-zero with one line.
#include "tools/SaveCommand.h"

#include "data/store/GameSaveFormat.h"
#include "platform/storage/FileIO.h"
#include "tests/support/TempDir.h"
#include "tools/SaveJson.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// One run of the command as plain values: the exit code and the full text of both streams. The
// codes met in these tests are 0 for success, 1 for input that cannot be used and 2 for a call
// with a missing or unknown argument.
struct Output {
    int code;
    std::string out;
    std::string err;
};

// Runs the command inside the test process with string streams in place of the console. The
// arguments start at the subcommand, dump or write; the word save belongs to the executable's own
// dispatch, which the last test covers.
Output Tool(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    int code = SaveCommand::Run(args, out, err);
    return {code, out.str(), err.str()};
}

// Returns void because ASSERT_TRUE needs that. The assertion leaves only this helper: a failed
// write marks the test as failed, but the caller still runs its next line.
void Put(const std::string& path, const std::string& text) { ASSERT_TRUE(FileIO::WriteAtomically(path, text).ok()); }

void Put(const std::string& path, const std::vector<uint8_t>& bytes)
{
    ASSERT_TRUE(FileIO::WriteAtomically(path, bytes.data(), bytes.size()).ok());
}

TEST(SaveCommand, DumpPrintsMembersInOrder)
{
    support::TempDir dir;
    GameSave s;
    // The two levels differ in both flags and in their data: 101 has an objectives list, while
    // 102's default LevelData must print as null and not as an empty list. The negative score
    // shows that the sign is kept.
    s.le = {Level{101, -3004, true, false, LevelData{std::vector<bool>{true}}}, Level{102, 0, false, false, LevelData{}}};
    s.Objs = {ObjectiveStruct{3, 9}};
    // A reset member is null, which the dump must tell apart from an empty list. iul is left
    // alone, so it prints its default entries astro1 and ship1.
    s.ObjsCom.reset();
    s.playerId.reset();
    Put(dir.File("s.zaru"), GameSaveFormat::Write(s));
    Output o = Tool({"dump", dir.File("s.zaru")});
    ASSERT_EQ(o.code, 0) << o.err;
    // The text is compared whole, so member order, the absence of spaces and the closing newline
    // all count. A JSON type that sorted its keys would fail here.
    EXPECT_EQ(o.out,
              "{\"hrl\":101,\"exp\":0,\"acs\":\"astro1\",\"ass\":\"ship1\",\"le\":["
              "{\"levelId\":101,\"score\":-3004,\"syncedStat\":true,\"syncedData\":false,\"levelData\":{\"objectives\":[true]}},"
              "{\"levelId\":102,\"score\":0,\"syncedStat\":false,\"syncedData\":false,\"levelData\":{\"objectives\":null}}],"
              "\"Objs\":[{\"key\":3,\"currentValue\":9}],\"ObjsCom\":null,\"iul\":[\"astro1\",\"ship1\"],\"playerId\":null,"
              "\"completedObjectivesSynced\":true,\"collectionExpSynced\":true,\"shipSkinSynced\":true,"
              "\"charSkinSynced\":true,\"highestLevelSynced\":true,\"objectivesSynced\":true,\"unlocksSynced\":true}\n");
    EXPECT_EQ(o.err, "");
}

TEST(SaveCommand, DumpOnlyReadsEvenWhenTheRecordNeedsRepair)
{
    support::TempDir dir;
    GameSave s;
    s.Objs.reset();
    const std::vector<uint8_t> bytes = GameSaveFormat::Write(s);
    Put(dir.File("s.zaru"), bytes);
    Output o = Tool({"dump", dir.File("s.zaru")});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("\"Objs\":null"), std::string::npos);
    // Compares the file byte for byte with what was put there: the null Objs is shown as it is,
    // and no repaired record is written back.
    EXPECT_EQ(*FileIO::ReadBytes(dir.File("s.zaru")), bytes);
}

TEST(SaveCommand, WriteThenDumpGivesTheSameJson)
{
    support::TempDir dir;
    GameSave s;
    s.hrl = 512;
    s.le = {Level{512, -1, false, true, LevelData{std::vector<bool>{false, true}}}};
    // The last two bytes are one UTF-8 letter, so this entry checks that text beyond ASCII passes
    // through JSON and save file unchanged.
    s.iul->push_back("caf\xC3\xA9");
    const std::string json = SaveJson::ToJson(s).dump();
    Put(dir.File("in.json"), json);
    Output w = Tool({"write", dir.File("in.json"), dir.File("out.zaru")});
    ASSERT_EQ(w.code, 0) << w.err;
    Result<GameSave> back = GameSaveFormat::Read(*FileIO::ReadBytes(dir.File("out.zaru")));
    ASSERT_TRUE(back.ok()) << back.error();
    // Checks the written file against the record itself, not only through dump. Otherwise a
    // mistake made alike in both directions would cancel out and the JSON would still match.
    EXPECT_EQ(*back, s);
    EXPECT_EQ(Tool({"dump", dir.File("out.zaru")}).out, json + "\n");
}

// A .NET list of strings can hold nulls: the tool shows them where they are and writes them back.
TEST(SaveCommand, NullEntriesOfStringListsAreShownAndWrittenBack)
{
    support::TempDir dir;
    GameSave s;
    s.ObjsCom = {"a"};
    // One list of runs for ObjsCom, then one for iul; a run is a position and a length. Positions
    // count in the list with its nulls in place: {0, 1} puts a null first, astro1 takes 1, {2, 2}
    // fills 2 and 3, and ship1 lands at 4.
    const GameSaveFormat::StringListNulls nulls{{{1, 1}}, {{0, 1}, {2, 2}}};
    const std::vector<uint8_t> bytes = GameSaveFormat::Write(s, nulls);
    Put(dir.File("s.zaru"), bytes);
    Output dump = Tool({"dump", dir.File("s.zaru")});
    ASSERT_EQ(dump.code, 0) << dump.err;
    EXPECT_NE(dump.out.find("\"ObjsCom\":[\"a\",null],\"iul\":[null,\"astro1\",null,null,\"ship1\"]"), std::string::npos)
        << dump.out;
    EXPECT_EQ(dump.err, "");

    Put(dir.File("in.json"), dump.out);
    Output write = Tool({"write", dir.File("in.json"), dir.File("out.zaru")});
    ASSERT_EQ(write.code, 0) << write.err;
    EXPECT_EQ(*FileIO::ReadBytes(dir.File("out.zaru")), bytes);

    // The game's record still skips them, with its warning.
    std::vector<std::string> warnings;
    Result<GameSave> game = GameSaveFormat::Read(bytes, &warnings);
    ASSERT_TRUE(game.ok()) << game.error();
    EXPECT_EQ(*game, s);
    // Four nulls in three runs give two warnings, which is one for each of the two lists that hold
    // any.
    EXPECT_EQ(warnings.size(), 2u);
}

TEST(SaveCommand, DumpRefusesAListOfMoreNullsThanItCanShow)
{
    support::TempDir dir;
    // The run of nulls is given as a count after the two default entries of iul, so the test never
    // builds two billion entries. Showing them would take one JSON entry apiece, hence the
    // refusal, with nothing printed to the output stream.
    Put(dir.File("s.zaru"), GameSaveFormat::Write(GameSave{}, {{}, {{2, 2000000000u}}}));
    Output o = Tool({"dump", dir.File("s.zaru")});
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("list iul holds 2000000000 null entries, more than the 1048576 a dump shows"), std::string::npos)
        << o.err;
    EXPECT_EQ(o.out, "");
}

TEST(SaveCommand, BadInputExitsWithOneLine)
{
    support::TempDir dir;
    const std::string good = SaveJson::ToJson(GameSave{}).dump();
    // The cases built by without and with start from a valid record and change one member, so the
    // reported error can come from nothing else.
    auto without = [&](const char* key) {
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(good);
        j.erase(key);
        return j.dump();
    };
    auto with = [&](const char* key, nlohmann::ordered_json v) {
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(good);
        j[key] = v;
        return j.dump();
    };
    struct Case {
        const char* name;
        std::string json;
        const char* error;
    };
    // 4294967296 is 2 to the 32nd: cut to 32 bits it would turn into 0 without a word, so it must
    // be refused. In the level entry case the nested braces make a list of one object that has a
    // levelId and no score, and the message gives its index.
    const std::vector<Case> cases = {
        {"not json", "{\"hrl\":", "not valid JSON"},
        {"not an object", "[1,2]", "record is not an object"},
        {"missing member", without("unlocksSynced"), "record: missing \"unlocksSynced\""},
        {"int too big", with("hrl", 4294967296LL), "record.hrl is not a 32-bit integer"},
        {"string as int", with("exp", "1"), "record.exp is not a 32-bit integer"},
        {"flag as int", with("shipSkinSynced", 1), "record.shipSkinSynced is not a boolean"},
        {"list entry", with("iul", nlohmann::ordered_json::array({"a", 5})), "record.iul[1] is not a string"},
        {"level entry", with("le", nlohmann::ordered_json::array({{{"levelId", 1}}})), "record.le[0]: missing \"score\""},
        {"null level", with("le", nlohmann::ordered_json::array({nullptr})), "record.le[0] is not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(dir.File("in.json"), c.json);
        Output o = Tool({"write", dir.File("in.json"), dir.File("out.zaru")});
        EXPECT_EQ(o.code, 1);
        EXPECT_NE(o.err.find(c.error), std::string::npos) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1);
        // The cases share one folder and in.json is overwritten each round, so a file left behind
        // by one case would show up here at once.
        EXPECT_FALSE(FileIO::Exists(dir.File("out.zaru")));
    }
    Put(dir.File("bad.zaru"), std::string("nonsense"));
    Output o = Tool({"dump", dir.File("bad.zaru")});
    EXPECT_EQ(o.code, 1);
    // 110 is the ASCII code of the n that begins "nonsense": the reader takes the first byte as a
    // record type and stops there.
    EXPECT_NE(o.err.find("save file: not a BinaryFormatter stream (first record 110) at byte 0"), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(Tool({"dump", dir.File("missing.zaru")}).code, 1);
    EXPECT_EQ(Tool({"dump"}).code, 2);
    EXPECT_EQ(Tool({"frobnicate", "x"}).code, 2);
}

TEST(SaveCommand, TheExecutableDispatchesToIt)
{
    support::TempDir dir;
    Put(dir.File("s.zaru"), GameSaveFormat::Write(GameSave{}));
    const std::string tool = CUBEHOARD_TOOL;
    // std::system goes through the shell, which does the redirecting. Its result is a
    // platform-dependent status and not simply the exit code, so the test compares it with zero
    // and nothing finer.
    EXPECT_EQ(std::system((tool + " save dump " + dir.File("s.zaru") + " > " + dir.File("out.json")).c_str()), 0);
    EXPECT_EQ(*FileIO::ReadText(dir.File("out.json")), SaveJson::ToJson(GameSave{}).dump() + "\n");
    EXPECT_NE(std::system((tool + " nosuch 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((tool + " save dump " + dir.File("none") + " 2>/dev/null").c_str()), 0);
}

}  // namespace
