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

}  // namespace
