// Level file faults: each case breaks one thing in a valid level and expects the fault's place
// (a JSON path) and a plain-words reason; plus reading of the fields a level builder relies on.
#include "LevelFixtures.h"
#include "levels/LevelValidator.h"

#include <gtest/gtest.h>

#include <functional>

using nlohmann::json;

namespace {

// Feeds level texts to LevelValidator::Check and compares the issues it returns, or the level it
// read, with what is expected. The table cases each take a new copy of the valid fixture, change
// it and look for one path and message; the tests after the table cover whole texts, several
// faults at once, the fields read and the action notation. CheckJson turns the object into text
// first, so the check starts from text as it does for a file. The name counts too, because it is
// compared with the level's id: the default 102.json fits the fixture.
LevelCheck CheckJson(const json& j, const std::string& name = "102.json") { return LevelValidator::Check(j.dump(), name); }

// Used for the failure messages, one issue a line; the file part is left empty because it would be
// the same on each line.
std::string AllIssues(const LevelCheck& c)
{
    std::string s;
    for (const auto& i : c.issues)
        s += FormatLevelIssue("", i) + "\n";
    return s;
}

// The path must match in full, while the fragment need only occur somewhere in the message, so the
// rest of the wording can change without touching the table.
struct FaultCase {
    const char* name;
    std::function<void(json&)> breakIt;
    const char* path;
    const char* fragment;
};

// Holds no state; it only ties the table's parameter type to the test.
class LevelFaults : public testing::TestWithParam<FaultCase> {};

// Path and fragment must match on the same issue. Further issues are allowed, since one change can
// upset several rules, so a passing case does not show that its fault was the only one reported.
TEST_P(LevelFaults, NamesThePlaceAndTheFault)
{
    // Valid() builds a new object on each call, so one case's change cannot reach the next.
    json j = levelfixtures::Valid();
    GetParam().breakIt(j);
    const LevelCheck check = CheckJson(j);
    ASSERT_FALSE(check.Valid());
    bool found = false;
    for (const auto& issue : check.issues)
        found = found || (issue.path == GetParam().path && issue.message.find(GetParam().fragment) != std::string::npos);
    EXPECT_TRUE(found) << "expected " << GetParam().path << ": ..." << GetParam().fragment << "...; got:\n" << AllIssues(check);
}

// The indices and tiles lean on the fixture: it has five tiles, with up,1,1 at tiles[1], so a tile
// pushed on becomes tiles[5]. Changing the shared level means going through these cases again.
// Each name becomes part of a test name, so it must be unique and made of letters, digits and
// underscores.
const FaultCase faultCases[] = {
    {"UnknownShape", [](json& j) { j["tiles"][1]["shape"] = "Q"; }, "tiles[1].shape", "unknown shape 'Q'"},
    {"LowerCaseShape", [](json& j) { j["tiles"][1]["shape"] = "s"; }, "tiles[1].shape", "unknown shape 's'"},
    {"EvenSize", [](json& j) { j["size"] = 4; }, "size", "rounding cubelet coordinates"},
    {"SizeSeven", [](json& j) { j["size"] = 7; }, "size", "must be 3 or 5"},
    {"TileOffTheCube", [](json& j) { j["tiles"][0]["tile"] = "front,3,0"; }, "tiles[0].tile", "off the cube"},
    {"DuplicateTile",
     [](json& j) {
         // up,1,1 is already listed at tiles[1]. The issue is placed at the later entry, tiles[5],
         // and its message points back to the first.
         j["tiles"].push_back({{"tile", "up,1,1"}, {"shape", "X"}});
     },
     "tiles[5].tile", "listed twice (first at tiles[1])"},
    {"TurnTooLarge", [](json& j) { j["tiles"][0]["turn"] = 4; }, "tiles[0].turn", "from 0 to 3"},
    {"TurnNotWhole", [](json& j) { j["tiles"][0]["turn"] = 1.5; }, "tiles[0].turn", "whole number"},
    {"TurnAsText", [](json& j) { j["tiles"][0]["turn"] = "1"; }, "tiles[0].turn", "not a text"},
    {"NotATile", [](json& j) { j["tiles"][0]["tile"] = "front-1-0"; }, "tiles[0].tile", "is not a tile"},
    {"UnknownFace", [](json& j) { j["astronaut"] = "top,1,1"; }, "astronaut", "is not a tile"},
    {"TilesMissing", [](json& j) { j.erase("tiles"); }, "tiles", "required"},
    {"UnknownKey", [](json& j) { j["tiels"] = json::array(); }, "tiels", "unknown key"},
    {"TileUnknownKey", [](json& j) { j["tiles"][0]["rotation"] = 1; }, "tiles[0].rotation", "unknown key"},
    {"AstronautList",
     [](json& j) {
         // Two plain strings in braces make a JSON array, not a key with its value, because an
         // object needs each element to be a pair.
         j["astronaut"] = {"front,1,0", "front,1,2"};
     },
     "astronaut", "exactly one astronaut"},
    {"AstronautOnBareGround", [](json& j) { j["astronaut"] = "down,1,1"; }, "astronaut", "has no road"},
    {"StarOnMissingTile", [](json& j) { j["stars"][0] = "down,0,0"; }, "stars[0]", "no road at down,0,0"},
    {"StarOnShip", [](json& j) { j["stars"][0] = "right,1,1"; }, "stars[0]", "ship's tile"},
    {"StarOnStart", [](json& j) { j["stars"][0] = "front,1,0"; }, "stars[0]", "starting tile"},
    {"TwoStarsOneTile", [](json& j) { j["stars"].push_back("front,1,2"); }, "stars[1]", "two stars"},
    {"StarKind", [](json& j) { j["stars"][0]["kind"] = "middle"; }, "stars[0].kind", "use low or high"},
    {"ShipWithoutFlag", [](json& j) { j["ship"].erase("flag"); }, "ship.flag", "no flag tile"},
    {"FlagNotBeside", [](json& j) { j["ship"]["flag"] = "left,1,1"; }, "ship.flag", "not beside"},
    {"ShipOnBareGround",
     [](json& j) {
         // The flag moves along with the ship and stays beside it, so the missing road is what
         // this case tests and not the neighbour rule.
         j["ship"]["tile"] = "down,1,1";
         j["ship"]["flag"] = "down,0,1";
     },
     "ship.tile", "no road"},
    {"BlockedBareTile",
     [](json& j) {
         // The shape "none" is a known one, so the issue belongs to the blocked key and not to the
         // shape.
         j["tiles"].push_back({{"tile", "down,0,0"}, {"shape", "none"}, {"blocked", true}});
     },
     "tiles[5].blocked", "no road to block"},
    {"UnknownDevice",
     [](json& j) {
         // The braces nest as a list holding one object made of key and value pairs; the device
         // cases below are built the same way.
         j["devices"] = {{{"type", "teleporter"}, {"tile", "up,1,1"}}};
     },
     "devices[0].type", "unknown device type \"teleporter\""},
    {"DeviceUnknownField",
     [](json& j) {
         // The type and tile are good, so the extra key is what gets named. Fields are checked
         // against the device's own type.
         j["devices"] = {{{"type", "iceTile"}, {"tile", "up,1,1"}, {"speed", 2}}};
     },
     "devices[0].speed", "has no field"},
    {"DeviceMissingField",
     [](json& j) {
         // The path names the key that is absent, so the author of a level sees what to add.
         j["devices"] = {{{"type", "portalGate"}, {"tile", "up,1,1"}}};
     },
     "devices[0].to", "required"},
    {"DeviceFieldType",
     [](json& j) {
         // The number 1 does not pass for true; a switch has to be a JSON boolean.
         j["devices"] = {{{"type", "sand"}, {"tile", "up,1,1"}, {"startUp", 1}}};
     },
     "devices[0].startUp", "true or false"},
    {"DeviceOffTheCube",
     [](json& j) {
         j["devices"] = {{{"type", "iceTile"}, {"tile", "up,5,1"}}};
     },
     "devices[0].tile", "off the cube"},
    {"DeviceBadSide",
     [](json& j) {
         // "up" is a face of the cube, whereas a socket is one of the four sides of a tile.
         j["devices"] = {{{"type", "elevator"}, {"tile", "up,1,1"}, {"socket", "up"}}};
     },
     "devices[0].socket", "north, east, south or west"},
    {"LonePortal",
     [](json& j) {
         // The issue sits on the device as a whole, as no single field is wrong: what is lacking
         // is a second portal.
         j["devices"] = {{{"type", "portal"}, {"tile", "up,1,1"}}};
     },
     "devices[0]", "leads nowhere"},
    {"ChallengeType", [](json& j) { j["challenges"][0]["requirementType"] = "FewTwists"; }, "challenges[0].requirementType",
     "unknown challenge type"},
    {"ChallengeBelowPar", [](json& j) { j["challenges"][0]["value"] = 0; }, "challenges[0].value", "can never be met"},
    {"FourChallenges",
     [](json& j) {
         // Four copies of a good challenge, so each entry is fine alone and the issue falls on the
         // list.
         j["challenges"] = json::array({j["challenges"][0], j["challenges"][0], j["challenges"][0], j["challenges"][0]});
     },
     "challenges", "at most three"},
    {"IceChallengeWithoutIce", [](json& j) { j["challenges"][0]["requirementType"] = "CrackedIceTiles"; }, "challenges[0]",
     "without ice tiles"},
    {"SolutionShipNotReady",
     [](json& j) {
         // right,1,1 is the ship's tile, and the walk goes there as the very first action.
         j["solution"]["actions"] = {"walk right,1,1"};
         // The count is lowered to 0 to agree with a list that has no twist; left at 1 it would be
         // a second fault, at solution.twists.
         j["solution"]["twists"] = 0;
     },
     "solution.actions[0]", "ship is not ready"},
    {"SolutionNoRoad",
     [](json& j) {
         // The working solution twists before it walks to this tile; without that twist there is
         // no road to take.
         j["solution"]["actions"] = {"walk front,1,2"};
         j["solution"]["twists"] = 0;
     },
     "solution.actions[0]", "has no road"},
    {"SolutionTwistFar", [](json& j) { j["solution"]["actions"][0] = "twist front,0,0->front,2,2"; }, "solution.actions[0]",
     "not neighbours"},
    {"SolutionBadAction", [](json& j) { j["solution"]["actions"][0] = "jump front,1,1"; }, "solution.actions[0]",
     "unknown action"},
    {"SolutionCount", [](json& j) { j["solution"]["twists"] = 2; }, "solution.twists", "the actions make 1"},
    {"SolutionShort", [](json& j) { j["solution"]["actions"].erase(2); }, "solution.actions", "does not win"},
    {"TutorialSwipeFar", [](json& j) { j["tutorial"][0]["swipeObjects"][0]["endObject"] = "up,1,1"; },
     "tutorial[0].swipeObjects[0]", "not neighbours"},
    {"TutorialClickWithoutTile",
     [](json& j) {
         // Replaces the entire step, so the swipe and its hints go too and nothing but the missing
         // click tile is left to complain about.
         j["tutorial"][0] = {{"inputType", "click"}};
     },
     "tutorial[0].clickObject", "needs the tile"},
    {"TutorialHintKind", [](json& j) { j["tutorial"][0]["objectsToDisplay"][0]["kind"] = "wave"; },
     "tutorial[0].objectsToDisplay[0].kind", "unknown hint kind"},
    {"CameraZero",
     [](json& j) {
         // Three zeros are refused, although the list has the right length; {1, 6, -9} is accepted
         // further down.
         j["settings"]["camera"] = {0, 0, 0};
     },
     "settings.camera", "no override"},
    {"NegativeSwipe", [](json& j) { j["settings"]["minSwipe"] = -3; }, "settings.minSwipe", "must be from"},
    {"Theme", [](json& j) { j["theme"] = "mars"; }, "theme", "unknown theme"},
    {"PlanetMismatch", [](json& j) { j["planet"] = 2; }, "planet", "does not match"},
    {"DayOutOfRange", [](json& j) { j["id"] = 125; }, "id", "days run 1-20"},
    {"FormatVersion", [](json& j) { j["format"] = 2; }, "format", "reads format 1"},
    {"NotAnObject", [](json& j) { j = json::array(); }, "", "one JSON object"},
};

// The last argument names each test after its case instead of its index, so a failure reads as
// .../EvenSize and can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Table, LevelFaults, testing::ValuesIn(faultCases),
                         [](const testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

// The ground the table stands on: if this fails, a table case may be seeing the fixture's own
// faults.
TEST(LevelParser, TheFixtureIsValid)
{
    const LevelCheck check = CheckJson(levelfixtures::Valid());
    EXPECT_TRUE(check.Valid()) << AllIssues(check);
}

// A json object keeps one value per key, so the second astronaut has to be put into the text. The
// insertion relies on the dump writing the key exactly as searched for; if it were not found,
// insert would throw.
TEST(LevelParser, TwoAstronautKeysAreTwoAstronauts)
{
    std::string text = levelfixtures::validLevel;
    const std::string key = "\"astronaut\": \"front,1,0\",";
    text.insert(text.find(key), "\"astronaut\": \"front,1,2\",\n  ");
    const LevelCheck check = LevelValidator::Check(text, "102.json");
    ASSERT_FALSE(check.issues.empty());
    EXPECT_EQ(check.issues[0].path, "astronaut");
    EXPECT_NE(check.issues[0].message.find("exactly one astronaut"), std::string::npos) << check.issues[0].message;
}

TEST(LevelParser, BrokenJsonSaysWhere)
{
    const LevelCheck check = LevelValidator::Check("{\"format\": 1,\n \"id\": }", "102.json");
    ASSERT_EQ(check.issues.size(), 1u);
    EXPECT_FALSE(check.level.has_value());
    EXPECT_NE(check.issues[0].message.find("not valid JSON"), std::string::npos);
    EXPECT_NE(check.issues[0].message.find("line 2"), std::string::npos) << check.issues[0].message;
}

// The four faults lie in separate parts of the level. Collecting the paths in a set makes the
// order of the issues and any repeats or extras irrelevant.
TEST(LevelParser, EveryFaultIsReportedNotJustTheFirst)
{
    json j = levelfixtures::Valid();
    j["tiles"][0]["shape"] = "Q";
    j["tiles"][2]["turn"] = 9;
    j["ship"].erase("flag");
    j["stars"][0] = "down,2,2";
    const LevelCheck check = CheckJson(j);
    std::set<std::string> paths;
    for (const auto& i : check.issues)
        paths.insert(i.path);
    for (const char* p : {"tiles[0].shape", "tiles[2].turn", "ship.flag", "stars[0]"})
        EXPECT_EQ(paths.count(p), 1u) << p << " missing in:\n" << AllIssues(check);
}

// The level is valid in itself, so the name accounts for the single issue. Folders are no part of
// the comparison, but the formatted line starts with the full path as given, then the issue's path
// and its message.
TEST(LevelParser, FileNameMustMatchTheId)
{
    const LevelCheck check = CheckJson(levelfixtures::Valid(), "content/levels/103.json");
    ASSERT_EQ(check.issues.size(), 1u);
    EXPECT_EQ(FormatLevelIssue("content/levels/103.json", check.issues[0]),
              "content/levels/103.json: id: the file is named 103.json but holds level 102");
}

TEST(LevelParser, ReadsWhatTheBuilderNeeds)
{
    json j = levelfixtures::Valid();
    // A second star on right,1,0 needs the new walk over that tile in the solution below. There is
    // still one twist, so the fixture's stored count stays right.
    j["stars"].push_back({{"tile", "right,1,0"}, {"kind", "high"}});
    j["solution"]["actions"] = {"twist front,0,1->front,1,1", "walk front,1,2", "walk right,1,0", "walk right,1,1"};
    // Replaces the fixture's settings as a whole, which leaves speed out for the default check
    // below.
    j["settings"] = {{"minSwipe", 45}, {"doubleTapTime", 0.25}, {"camera", {1, 6, -9}}};
    // The first portal leaves travelLimit out and gets 2 from the schema; the second sets 3, which
    // shows that a given value wins over the default.
    j["devices"] = {{{"type", "portal"}, {"tile", "up,1,1"}, {"id", "a"}},
                    {{"type", "portal"}, {"tile", "front,1,2"}, {"travelLimit", 3}}};
    const LevelCheck check = CheckJson(j);
    ASSERT_TRUE(check.level.has_value());
    const LevelFile& level = *check.level;
    EXPECT_EQ(level.planet, 1);
    ASSERT_EQ(level.stars.size(), 2u);
    EXPECT_EQ(level.stars[1].kind, StarKind::High);
    EXPECT_EQ(level.stars[0].kind, StarKind::Low);
    EXPECT_FLOAT_EQ(level.settings.minSwipe, 45.0f);
    EXPECT_FLOAT_EQ(level.settings.doubleTapTime, 0.25f);
    EXPECT_TRUE(level.settings.camera.has_value());
    // Compared with a default-made LevelSettings and not a number, so the test follows if the
    // default changes.
    EXPECT_FLOAT_EQ(level.settings.speed, LevelSettings{}.speed);  // left out: the default
    ASSERT_EQ(level.tutorial.size(), 1u);
    EXPECT_EQ(level.tutorial[0].inputType, TutorialInput::Swipe);
    EXPECT_EQ(TileRefText(level.tutorial[0].swipeObjects[0].endObject), "front,1,1");
    ASSERT_EQ(level.devices.size(), 2u);
    EXPECT_EQ(std::get<int>(*level.devices[0].Find("travelLimit")), 2);  // the schema's default
    EXPECT_EQ(std::get<int>(*level.devices[1].Find("travelLimit")), 3);
    EXPECT_EQ(TileRefText(level.devices[1].Tile()), "front,1,2");
    EXPECT_EQ(level.challenges[0].requirementType, "MaxTwists");
    EXPECT_EQ(ChallengeTypeCode("UsePortals"), 6);
    ASSERT_TRUE(level.solution.has_value());
    EXPECT_EQ(level.solution->actions.size(), 4u);
    // A portal challenge now has portals to count, but the stored solution never teleports, so
    // it does not show the challenge can be met.
    j["challenges"].push_back({{"requirementType", "UsePortals"}, {"value", 2}, {"expReward", 10}});
    const LevelCheck refused = CheckJson(j);
    // Exactly one issue also shows that the stars, settings and devices changed above brought none
    // of their own.
    ASSERT_EQ(refused.issues.size(), 1u) << AllIssues(refused);
    EXPECT_NE(refused.issues[0].message.find("UsePortals 2"), std::string::npos) << refused.issues[0].message;
}

// Each text is already in the form ActionText writes, with no spaces round "->", so reading it and
// writing it back must give the same characters.
TEST(LevelParser, ActionsRoundTrip)
{
    for (const char* text : {"twist front,0,1->front,1,1", "walk up,2,2", "turn-to back,0,0"}) {
        std::string why;
        auto action = LevelParser::ParseAction(text, &why);
        ASSERT_TRUE(action.has_value()) << text << ": " << why;
        EXPECT_EQ(LevelParser::ActionText(*action), text);
    }
    // The arrow sign as people write it by hand is read too.
    auto arrow = LevelParser::ParseAction("twist front,0,1 \xE2\x86\x92 front,1,1", nullptr);
    // The call passes nullptr for the reason, so the caller may do without one.
    ASSERT_TRUE(arrow.has_value());
    // The target comes out without the space that stood after the arrow.
    EXPECT_EQ(TileRefText(arrow->to), "front,1,1");
}

}  // namespace
