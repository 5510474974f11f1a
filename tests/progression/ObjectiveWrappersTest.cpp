// The cloud's JSON forms of the objective lists and the unlocked items: exact text written, any order read back, and
// values of another shape refused with a reason.
#include "progression/ObjectiveWrappers.h"
#include "progression/UnlockedItems.h"

#include <gtest/gtest.h>

namespace {

// The wrappers turn lists into JSON text and back. Writing is compared character by character,
// while reading goes through a Result that holds either the value or an error, so the tests check
// ok before they use the value. The totals and the completed names share the member name
// "objectives" but differ in what the array holds, and the items use "items".
TEST(ObjectiveWrappers, WriteTheCompactCloudForm)
{
    EXPECT_EQ((Objectives{{{1, 12}, {8, 3}}}.ToJson()),
              R"({"objectives":[{"currentValue":12,"key":1},{"currentValue":3,"key":8}]})");
    EXPECT_EQ((UnlockedObjectivesData{{"Stars10", "Twists50"}}.ToJson()), R"({"objectives":["Stars10","Twists50"]})");
    EXPECT_EQ(Objectives{}.ToJson(), R"({"objectives":[]})");
    EXPECT_EQ((UnlockedItems{{"astro1", "ship1"}}.ToJson()), R"({"items":["astro1","ship1"]})");
}

TEST(ObjectiveWrappers, ReadAnyMemberOrderAndWhitespace)
{
    // Here the key comes before the value, the reverse of the written order, with spaces between
    // the tokens.
    Result<Objectives> totals = Objectives::FromJson(R"( { "objectives" : [ {"key": 1, "currentValue": 12} ] } )");
    ASSERT_TRUE(totals.ok()) << totals.error();
    EXPECT_EQ(totals->objectives, (std::vector<ObjectiveStruct>{{1, 12}}));
    Result<UnlockedObjectivesData> names = UnlockedObjectivesData::FromJson(UnlockedObjectivesData{{"a", "b"}}.ToJson());
    ASSERT_TRUE(names.ok()) << names.error();
    EXPECT_EQ(names->objectives, (std::vector<std::string>{"a", "b"}));
}

TEST(ObjectiveWrappers, RefuseOtherShapes)
{
    // In order: no text, a wrong outer type, an object in place of the list, a missing member, a
    // number given as text, and 4294967296, which is 2 to the 32nd and would become 0 if cut to 32
    // bits.
    const char* badTotals[] = {"",
                               "[]",
                               R"({"objectives":{}})",
                               R"({"objectives":[{"key":1}]})",
                               R"({"objectives":[{"key":"1","currentValue":2}]})",
                               R"({"objectives":[{"key":1,"currentValue":4294967296}]})"};
    for (const char* text : badTotals)
        EXPECT_FALSE(Objectives::FromJson(text).ok()) << text;
    EXPECT_FALSE(UnlockedObjectivesData::FromJson(R"({"objectives":[1]})").ok());
    // The list itself is well formed but stands under the other wrapper's member name.
    EXPECT_FALSE(UnlockedItems::FromJson(R"({"objectives":["a"]})").ok());
    EXPECT_FALSE(UnlockedItems::FromJson(R"({"items":[null]})").ok());
    Result<UnlockedItems> items = UnlockedItems::FromJson(R"({ "items" : ["ship2"] })");
    ASSERT_TRUE(items.ok()) << items.error();
    EXPECT_EQ(items->items, (std::vector<std::string>{"ship2"}));
}

TEST(ObjectiveWrappers, NamesThatAreNotUtf8DoNotThrow)
{
    // The byte 0xff cannot occur in UTF-8. The test asks for some output and leaves open what
    // replaces the byte.
    const std::string text = UnlockedObjectivesData{{std::string("bad\xff")}}.ToJson();
    EXPECT_NE(text.find("objectives"), std::string::npos);
}

}  // namespace
