// Hostile level files: random byte damage and random replacement of values in a valid file must
// give a valid level or a list of faults — never a crash, a throw or an empty verdict.
#include "LevelFixtures.h"
#include "levels/LevelValidator.h"
#include "levels/Roads.h"

#include <gtest/gtest.h>

#include <random>

using nlohmann::json;

namespace {

// The verdict must be one of the two: valid with a level, or at least one fault.
void ExpectVerdict(const std::string& text)
{
    LevelCheck check;
    ASSERT_NO_THROW(check = LevelValidator::Check(text, "102.json"));
    EXPECT_TRUE(check.Valid() || !check.issues.empty());
    for (const auto& issue : check.issues)
        EXPECT_FALSE(issue.message.empty());
    // Whatever was read must also be safe to build a road model from.
    if (check.level) {
        const auto actions = check.level->solution ? check.level->solution->actions : std::vector<SolutionAction>{};
        ASSERT_NO_THROW(Roads::Play(*check.level, actions));
    }
}

TEST(LevelRobustness, ByteDamageNeverCrashes)
{
    const std::string valid = levelfixtures::validLevel;
    const std::string tokens[] = {
        "{",       "}",   "[", "]", ",", ":", "\"", "0", "-1", "1e999", "null", "true", "\"front,9,9\"", "99999999999999999999",
        "\\u0000", "\xff"};
    std::mt19937 rng(20261223);
    for (int round = 0; round < 1500; ++round) {
        std::string text = valid;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = rng() % text.size();
            switch (rng() % 4) {
            case 0: text[at] = static_cast<char>(rng() % 256); break;
            case 1: text.erase(at, 1 + rng() % 8); break;
            case 2: text.insert(at, tokens[rng() % std::size(tokens)]); break;
            default: {
                const size_t len = std::min<size_t>(1 + rng() % 40, text.size() - at);
                text.insert(rng() % text.size(), text.substr(at, len));
            }
            }
        }
        SCOPED_TRACE(text);
        ExpectVerdict(text);
        if (HasFatalFailure())
            return;
    }
}

// Every value in the tree, by path, so that any of them can be replaced.
void Collect(json& j, std::vector<json*>& out)
{
    out.push_back(&j);
    if (j.is_structured())
        for (auto& child : j)
            Collect(child, out);
}

TEST(LevelRobustness, ValueReplacementNeverCrashes)
{
    const json replacements[] = {nullptr,
                                 true,
                                 0,
                                 -1,
                                 3,
                                 4,
                                 2147483648LL,
                                 -2147483649LL,
                                 1.5,
                                 1e300,
                                 "",
                                 "S",
                                 "none",
                                 "front,1,1",
                                 "front,-1,0",
                                 "up,99,99",
                                 "twist a->b",
                                 json::array(),
                                 json::array({1, 2, 3}),
                                 json::object(),
                                 json::object({{"tile", "up,1,1"}})};
    std::mt19937 rng(7);
    for (int round = 0; round < 1500; ++round) {
        json j = levelfixtures::Valid();
        if (round % 3 == 0)
            j["devices"] = {{{"type", "randomLava"}, {"tile", "up,0,0"}, {"group", {"up,0,0", "up,0,1", "up,1,1", "up,1,0"}}},
                            {{"type", "laser"}, {"tile", "up,1,1"}}};
        const int edits = 1 + static_cast<int>(rng() % 3);
        for (int e = 0; e < edits; ++e) {
            std::vector<json*> nodes;
            Collect(j, nodes);
            *nodes[rng() % nodes.size()] = replacements[rng() % std::size(replacements)];
        }
        SCOPED_TRACE(j.dump());
        ExpectVerdict(j.dump());
        if (HasFatalFailure())
            return;
    }
}

TEST(LevelRobustness, DeepNestingIsRefused)
{
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const LevelCheck check = LevelValidator::Check(deep, "x.json");
    ASSERT_FALSE(check.issues.empty());
    EXPECT_NE(check.issues[0].message.find("nested"), std::string::npos);
}

}  // namespace
