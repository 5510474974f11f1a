// The `levels` commands: exit codes, every fault listed with the file's name, and --write storing
// a solution that then validates.
#include "levels/LevelsCli.h"
#include "LevelFixtures.h"
#include "levels/LevelValidator.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct CliRun {
    int code;
    std::string out, err;
};

CliRun Levels(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int code = RunLevelsCommand(args, out, err);
    return {code, out.str(), err.str()};
}

TEST(LevelsCli, ValidateListsEveryFaultAndFails)
{
    support::TempDir dir;
    const std::string good = dir.File("102.json");
    WriteFile(good, levelfixtures::validLevel);
    auto bad = levelfixtures::Valid();
    bad["tiles"][0]["shape"] = "Q";
    bad["size"] = 3;
    bad["ship"].erase("flag");
    const std::string badFile = dir.File("bad.json");
    WriteFile(badFile, bad.dump());

    const CliRun ok = Levels({"validate", good});
    EXPECT_EQ(ok.code, 0) << ok.err;
    const CliRun fail = Levels({"validate", good, badFile, dir.File("missing.json")});
    EXPECT_EQ(fail.code, 1);
    EXPECT_NE(fail.err.find(badFile + ": tiles[0].shape: unknown shape 'Q'"), std::string::npos) << fail.err;
    EXPECT_NE(fail.err.find(badFile + ": ship.flag:"), std::string::npos) << fail.err;
    EXPECT_NE(fail.err.find(dir.File("missing.json") + ": cannot open the file"), std::string::npos) << fail.err;
    EXPECT_NE(fail.err.find("2 of 3 file(s) have faults"), std::string::npos) << fail.err;
    EXPECT_EQ(Levels({"validate"}).code, 2);
    EXPECT_EQ(Levels({"frobnicate"}).code, 2);
}

TEST(LevelsCli, SolveWritesTheSolution)
{
    support::TempDir dir;
    auto level = levelfixtures::Valid();
    level.erase("solution");
    const std::string file = dir.File("102.json");
    WriteFile(file, level.dump(2));
    const CliRun solve = Levels({"solve", file, "--write"});
    ASSERT_EQ(solve.code, 0) << solve.err;
    EXPECT_NE(solve.out.find("optimal: 1 twist(s)"), std::string::npos) << solve.out;
    EXPECT_NE(solve.out.find("twist front,0,1->front,1,1"), std::string::npos) << solve.out;
    const LevelCheck check = LevelValidator::CheckFile(file);
    EXPECT_TRUE(check.Valid());
    ASSERT_TRUE(check.level->solution.has_value());
    EXPECT_EQ(check.level->solution->twists, 1);
    EXPECT_TRUE(check.level->solution->optimal);
    // Everything else of the file is kept.
    EXPECT_EQ(check.level->tiles.size(), 5u);
    EXPECT_EQ(check.level->challenges.size(), 1u);
    EXPECT_EQ(Levels({"solve"}).code, 2);
    EXPECT_EQ(Levels({"solve", file, "--seconds", "x"}).code, 2);
}

// Every command's flags: what each takes, and the usage (exit code 2) for anything else.
TEST(LevelsCli, FlagsTakeWhatTheyNameAndNothingElse)
{
    support::TempDir dir;
    const std::string file = dir.File("102.json");
    WriteFile(file, levelfixtures::validLevel);
    const CliRun limited = Levels({"solve", "--nodes", "1e6", file, "--seconds", "30", "--threads", "2", "--write"});
    EXPECT_EQ(limited.code, 0) << limited.err;
    const std::vector<std::vector<std::string>> refused = {
        {"solve", file, file},              // one level file
        {"solve", file, "--nodes"},         // a flag without its number
        {"solve", file, "--seconds", "0"},  // limits are greater than zero
        {"solve", file, "--depth", "3"},    // no such flag
        {"solve", file, "--threads", "0"},  // threads: a whole number from 1 to 64
        {"solve", file, "--threads", "2.5"},
        {"solve", file, "--threads", "65"},
        {"prove", "--threads", file},  // a flag without its number
        {"prove", "--threads", "0", file},
        {"prove", "--threads", "2"},                            // and the files to prove
        {"make", "--id"},                                       // a flag without its number
        {"make", "--id", "x"},                                  // not a number
        {"make", "--id", "3", "stray"},                         // make takes no file
        {"make", "--id", "3", "--walls", "2"},                  // no such flag
        {"steam-make", "--id", "3"},                            // the answer is needed
        {"steam-make", "--from", "a.json", "--scramble", "2"},  // a range is two numbers
        {"steam-make", "--from", "a.json", "--scramble", "0", "3"},
        {"steam-make", "--from"},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(testing::PrintToString(args));
        const CliRun run = Levels(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find("usage: cubehoard-tool levels"), std::string::npos) << run.err;
    }
}

}  // namespace
