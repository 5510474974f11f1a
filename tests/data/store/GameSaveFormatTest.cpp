// The save record's bytes: round trips through our writer, the layouts BinaryFormatter writes
// (built by hand here so the web build runs them too), and records of the wrong shape.
#include "data/store/GameSaveFormat.h"
#include "tests/data/store/SaveFixtures.h"

#include <gtest/gtest.h>

using namespace savetest;
using nrbf::BinaryType;
using nrbf::NrbfWriter;
using nrbf::PrimitiveType;

namespace {

// The two library names stand in for whatever build wrote the save. They go into the type names of
// the hand-built streams, and the reads that use them must succeed, so matching has to rest on the
// type name and not on the library version.
const std::string monoCore = "mscorlib, Version=2.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
const std::string otherGame = "Assembly-CSharp-firstpass, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null";

// Runs parallel to gameSaveNames, index by index: 16 types for 16 names. A change to one list
// needs the same change at the same place in the other, and in the values that the streams write
// in this order.
std::vector<nrbf::MemberType> GameSaveTypes()
{
    const auto i32 = Prim(PrimitiveType::Int32);
    const auto b = Prim(PrimitiveType::Boolean);
    const auto str = Kind(BinaryType::String);
    // Shared by two members, ObjsCom and iul, which are both lists of strings.
    const auto strings = SystemClass(GameSaveFormat::ListTypeName("System.String", monoCore));
    return {i32,
            i32,
            str,
            str,
            SystemClass(GameSaveFormat::ListTypeName("Level", otherGame)),
            SystemClass(GameSaveFormat::ListTypeName("ObjectiveStruct", otherGame)),
            strings,
            strings,
            str,
            b,
            b,
            b,
            b,
            b,
            b,
            b};
}
// The order matters as well as the spelling, because the member values in a stream carry no names:
// the first value written belongs to hrl, the second to exp, and so on down to unlocksSynced.
const std::vector<std::string> gameSaveNames = {"hrl",
                                                "exp",
                                                "acs",
                                                "ass",
                                                "le",
                                                "Objs",
                                                "ObjsCom",
                                                "iul",
                                                "playerId",
                                                "completedObjectivesSynced",
                                                "collectionExpSynced",
                                                "shipSkinSynced",
                                                "charSkinSynced",
                                                "highestLevelSynced",
                                                "objectivesSynced",
                                                "unlocksSynced"};
// _items is the backing array and may be longer than the list, so _size says how many of its slots
// count. _version has to be written to keep the stream aligned, but its value does not show up in
// the records these tests expect.
const std::vector<std::string> listNames = {"_items", "_size", "_version"};

// The type of _items is the one part that differs between element types; _size and _version are
// 32-bit integers in each list. The three types line up with listNames.
std::vector<nrbf::MemberType> ListTypes(nrbf::MemberType items)
{
    return {items, Prim(PrimitiveType::Int32), Prim(PrimitiveType::Int32)};
}

// What BinaryFormatter writes, with its surprises: interned strings shared between members and
// the string array, list capacity beyond _size (null runs, zeroed structs), negative value-type
// ids with ClassWithId over negative metadata, one empty array shared by lists of other types,
// another library name and another core library version.
std::vector<uint8_t> BinaryFormatterShapedStream()
{
    // Member values come first, in gameSaveNames order, and the objects they refer to follow. Each
    // reference is therefore a forward one that the reader has to resolve later. The ids used here
    // start at 3, since 2 is the library id that the game classes pass; the list classes pass 0
    // instead.
    return Stream("GameSave", gameSaveNames, GameSaveTypes(), [](NrbfWriter& w) {
        w.Int32(7);
        w.Int32(3);
        w.String(3, "astro1");
        w.String(4, "ship1");
        // Four lists in member order: le is object 5, Objs 6, ObjsCom 7 and iul 8. Their records
        // have to appear further down under these same ids.
        for (int id : {5, 6, 7, 8})
            w.Reference(id);
        w.String(9, "");
        // The flags alternate, so a reader that is off by one member gets each of them wrong.
        // False falls on collectionExpSynced, charSkinSynced and objectivesSynced, the three that
        // the expected record sets to false.
        for (bool f : {true, false, true, false, true, false, true})
            w.Boolean(f);
        w.ClassWithTypes(5, GameSaveFormat::ListTypeName("Level", otherGame), listNames, ListTypes(GameClass("Level[]")), 0);
        w.Reference(10);
        // _size is 1 while array 10 has 4 slots, so the one level is read and the three nulls
        // behind it must not count as entries.
        w.Int32(1);
        w.Int32(3);
        w.ClassWithTypes(6, GameSaveFormat::ListTypeName("ObjectiveStruct", otherGame), listNames,
                         ListTypes(GameClass("ObjectiveStruct[]")), 0);
        w.Reference(11);
        w.Int32(2);
        w.Int32(0);
        w.ClassWithTypes(7, GameSaveFormat::ListTypeName("System.String", monoCore), listNames,
                         ListTypes(Kind(BinaryType::StringArray)), 0);
        w.Reference(13);  // an empty Level[]: the shared empty array
        w.Int32(0);
        w.Int32(0);
        // ClassWithId reuses the member names and types of object 7 and gives just a new id, so
        // iul is laid out like ObjsCom: _items, _size, _version.
        w.ClassWithId(8, 7);
        w.Reference(14);
        w.Int32(2);
        w.Int32(2);
        w.BinaryArray(10, 4, GameClass("Level"));
        w.Reference(15);
        // Together with the reference to 15 this fills the array's 4 slots. Too few or too many
        // nulls would make the reader take the next record for an element, or an element for the
        // next record.
        w.Nulls(3);
        w.BinaryArray(11, 4, GameClass("ObjectiveStruct"));
        // The structs sit directly in the array, with no reference to them. The first one carries
        // the member names and types, and the later ones point back to its id -16 for them.
        w.ClassWithTypes(-16, "ObjectiveStruct", {"key", "currentValue"},
                         {Prim(PrimitiveType::Int32), Prim(PrimitiveType::Int32)}, 2);
        w.Int32(1);
        w.Int32(5);
        // Slot 1 gets key 2 and value 7, and slots 2 and 3 stay zero. As _size is 2, the list must
        // read as {1, 5}, {2, 7} without the zeroed pair.
        for (int id : {-17, -18, -19}) {
            w.ClassWithId(id, -16);
            w.Int32(id == -17 ? 2 : 0);
            w.Int32(id == -17 ? 7 : 0);
        }
        // An array declared for Level that a list of strings points to. With _size 0 the list must
        // come out empty and not be refused for the array's element type.
        w.BinaryArray(13, 0, GameClass("Level"));
        w.ArraySingleString(14, 4);
        // The entries are references to strings 3 and 4, the values of acs and ass, so iul must
        // read as "astro1", "ship1". The two nulls are spare capacity beyond its _size of 2.
        w.Reference(3);
        w.Reference(4);
        w.Nulls(2);
        w.ClassWithTypes(15, "Level", {"levelId", "score", "syncedStat", "syncedData", "levelData"},
                         {Prim(PrimitiveType::Int32), Prim(PrimitiveType::Int32), Prim(PrimitiveType::Boolean),
                          Prim(PrimitiveType::Boolean), GameClass("LevelData")},
                         2);
        w.Int32(101);
        w.Int32(-5012);
        w.Boolean(true);
        w.Boolean(false);
        // The LevelData record stands in the place of the member's value, while its list of flags
        // is again a reference, to object 21.
        w.ClassWithTypes(-20, "LevelData", {"objectives"},
                         {SystemClass(GameSaveFormat::ListTypeName("System.Boolean", monoCore))}, 2);
        w.Reference(21);
        nrbf::MemberType bools = Kind(BinaryType::PrimitiveArray);
        bools.primitive = PrimitiveType::Boolean;
        w.ClassWithTypes(21, GameSaveFormat::ListTypeName("System.Boolean", monoCore), listNames, ListTypes(bools), 0);
        w.Reference(22);
        w.Int32(2);
        w.Int32(2);
        // Four slots with _size 2, so the flags must read as true, false. The last two zeros are
        // spare capacity and not two more false entries.
        w.ArraySinglePrimitive(22, PrimitiveType::Boolean, {1, 0, 0, 0});
    });
}

TEST(GameSaveFormat, RoundTripsRecords)
{
    // A record whose optional members are all unset. They must come back unset and not as empty
    // strings or empty lists.
    GameSave nulls;
    nulls.acs.reset();
    nulls.ass.reset();
    nulls.playerId.reset();
    nulls.le.reset();
    nulls.Objs.reset();
    nulls.ObjsCom.reset();
    nulls.iul.reset();
    // Values at the limits: both ends of the 32-bit range, negative scores, an empty flag list, an
    // empty string, and "astro1" twice in one list, where both entries have to survive even if the
    // bytes share one string.
    GameSave edges;
    edges.hrl = INT32_MIN;
    edges.exp = INT32_MAX;
    edges.le = {Level{101, 0, false, false, LevelData{}}, Level{102, -1, true, true, LevelData{std::vector<bool>{}}},
                Level{103, -999999, false, true, LevelData{std::vector<bool>{true, true, false}}}};
    edges.iul = std::vector<std::string>{"", "astro1", "astro1"};
    edges.playerId = "empty";
    for (const GameSave& record : {GameSave{}, FullRecord(), nulls, edges}) {
        Result<GameSave> back = GameSaveFormat::Read(GameSaveFormat::Write(record));
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_EQ(*back, record);
    }
}

TEST(GameSaveFormat, WritesTheGameLibraryAndBinaryFormatterTypeNames)
{
    std::vector<uint8_t> bytes = GameSaveFormat::Write(GameSave{});
    std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find(GameSaveFormat::libraryName), std::string::npos);
    const std::string strings = GameSaveFormat::ListTypeName("System.String", GameSaveFormat::coreLibrary);
    const std::string bools = GameSaveFormat::ListTypeName("System.Boolean", GameSaveFormat::coreLibrary);
    // One- and two-byte length prefixes, as in BinaryFormatter's own files.
    EXPECT_EQ(strings.size(), 127u);
    EXPECT_EQ(bools.size(), 128u);
    EXPECT_NE(text.find('\x7F' + strings), std::string::npos);
    // The first byte is the record type of the stream header and the last is that of the message
    // end, so nothing may be written before or after them.
    EXPECT_EQ(bytes.front(), 0x00);
    EXPECT_EQ(bytes.back(), 0x0B);
}

TEST(GameSaveFormat, ReadsBinaryFormatterLayoutWhateverTheLibraryName)
{
    Result<GameSave> save = GameSaveFormat::Read(BinaryFormatterShapedStream());
    ASSERT_TRUE(save.ok()) << save.error();
    // Members not set below keep the defaults of GameSave{}, and the comparison covers them too.
    // The stream therefore writes values equal to those defaults, such as "astro1" and "ship1".
    // Changing a default in GameSave breaks this test until the stream follows.
    GameSave expected;
    expected.hrl = 7;
    expected.exp = 3;
    expected.le = {Level{101, -5012, true, false, LevelData{std::vector<bool>{true, false}}}};
    expected.Objs = {ObjectiveStruct{1, 5}, ObjectiveStruct{2, 7}};
    expected.collectionExpSynced = false;
    expected.charSkinSynced = false;
    expected.objectivesSynced = false;
    EXPECT_EQ(*save, expected);
}

TEST(GameSaveFormat, ReadsUntypedClassRecordsByTheSchema)
{
    // With no types in the class record, the reader has to know from the member's name how many
    // bytes a value takes: hrl is four raw bytes, while acs is a whole string record. The order
    // below is that of gameSaveNames.
    NrbfWriter w;
    w.Header(1);
    w.Library(2, otherGame);
    w.ClassWithoutTypes(1, "GameSave", gameSaveNames, 2);
    w.Int32(150);
    w.Int32(9);
    w.String(3, "astro2");
    w.Null();
    w.Null();
    w.Null();
    w.Reference(4);
    w.Null();
    w.String(5, "p");
    // Index 3 among the seven flags is charSkinSynced, the single one that is true, so a shifted
    // read shows up in the checks at the end.
    for (int i = 0; i < 7; ++i)
        w.Boolean(i == 3);
    w.ClassWithoutTypes(4, GameSaveFormat::ListTypeName("System.String", monoCore), listNames, 0);
    w.Reference(6);
    w.Int32(1);
    w.Int32(1);
    w.ArraySingleString(6, 1);
    w.String(7, "done");
    w.MessageEnd();
    Result<GameSave> save = GameSaveFormat::Read(w.Bytes());
    ASSERT_TRUE(save.ok()) << save.error();
    EXPECT_EQ(save->hrl, 150);
    EXPECT_EQ(save->acs, "astro2");
    EXPECT_EQ(save->ass, std::nullopt);
    EXPECT_EQ(save->ObjsCom, (std::vector<std::string>{"done"}));
    EXPECT_TRUE(save->charSkinSynced);
    EXPECT_FALSE(save->unlocksSynced);
}

TEST(GameSaveFormat, MissingMembersTakeDefaultsAndExtraMembersAreIgnored)
{
    // The unknown member comes first on purpose: its value has to be read past correctly, or exp
    // would not come out as 12.
    std::vector<uint8_t> bytes =
        Stream("GameSave", {"future", "exp"}, {Kind(BinaryType::String), Prim(PrimitiveType::Int32)}, [](NrbfWriter& w) {
            w.String(3, "ignored");
            w.Int32(12);
        });
    Result<GameSave> save = GameSaveFormat::Read(bytes);
    ASSERT_TRUE(save.ok()) << save.error();
    EXPECT_EQ(save->exp, 12);
    // An absent member reads as zero, null or false, which differs from a fresh GameSave{}: there
    // acs is "astro1" and unlocksSynced is true.
    EXPECT_EQ(save->hrl, 0);
    EXPECT_EQ(save->Objs, std::nullopt);
    EXPECT_EQ(save->acs, std::nullopt);
    EXPECT_FALSE(save->unlocksSynced);
}

// A string list with a null and a run of 300 nulls between its two entries (and unused slots
// after them), and a list of levels with a null first.
std::vector<uint8_t> StreamWithNullEntries()
{
    // iul is declared before le here, the reverse of gameSaveNames, so stream order and the
    // reader's own order can be told apart.
    return Stream("GameSave", {"iul", "le"},
                  {SystemClass(GameSaveFormat::ListTypeName("System.String", monoCore)),
                   SystemClass(GameSaveFormat::ListTypeName("Level", otherGame))},
                  [](NrbfWriter& w) {
                      w.Reference(3);
                      w.Reference(4);
                      w.ClassWithTypes(3, GameSaveFormat::ListTypeName("System.String", monoCore), listNames,
                                       ListTypes(Kind(BinaryType::StringArray)), 0);
                      w.Reference(5);
                      // 303 entries are "astro1", 300 nulls, one more null and "ship1". The other
                      // 697 of the 1000 slots are spare capacity. Both runs are longer than a
                      // one-byte count can hold.
                      w.Int32(303);
                      w.Int32(0);
                      w.ClassWithTypes(4, GameSaveFormat::ListTypeName("Level", otherGame), listNames,
                                       ListTypes(GameClass("Level[]")), 0);
                      w.Reference(6);
                      w.Int32(2);
                      w.Int32(0);
                      w.ArraySingleString(5, 1000);
                      w.String(7, "astro1");
                      w.Nulls(300);
                      w.Null();
                      w.String(8, "ship1");
                      w.Nulls(697);
                      w.BinaryArray(6, 2, GameClass("Level"));
                      w.Null();
                      // This level declares levelId alone, so its other members are missing as
                      // well.
                      w.ClassWithTypes(9, "Level", {"levelId"}, {Prim(PrimitiveType::Int32)}, 2);
                      w.Int32(404);
                  });
}

TEST(GameSaveFormat, DropsNullListEntriesWithAWarning)
{
    std::vector<uint8_t> bytes = StreamWithNullEntries();
    std::vector<std::string> warnings;
    Result<GameSave> save = GameSaveFormat::Read(bytes, &warnings);
    ASSERT_TRUE(save.ok()) << save.error();
    EXPECT_EQ(save->iul, (std::vector<std::string>{"astro1", "ship1"}));
    ASSERT_EQ(save->le->size(), 1u);
    EXPECT_EQ(save->le->at(0).levelId, 404);
    // One warning for each list, le before iul although the stream has them the other way round.
    // The count for iul is 300 + 1 = 301, because the 697 slots beyond _size are not entries.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("dropped 1 null entries of list le"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("dropped 301 null entries of list iul"), std::string::npos) << warnings[1];
}

// The save tool keeps what GameSave cannot hold: where the string lists hold nulls.
TEST(GameSaveFormat, NotesStringListNullsAndWritesThemBackWhereTheyWere)
{
    std::vector<std::string> warnings;
    GameSaveFormat::StringListNulls nulls;
    Result<GameSave> save = GameSaveFormat::Read(StreamWithNullEntries(), &warnings, &nulls);
    ASSERT_TRUE(save.ok()) << save.error();
    EXPECT_EQ(save->iul, (std::vector<std::string>{"astro1", "ship1"}));
    // A run is a position and a count: the nulls begin at index 1, after "astro1". The run of 300
    // and the single null next to it must be joined into one run of 301.
    EXPECT_EQ(nulls.iul, (std::vector<GameSaveFormat::NullRun>{{1, 301}}));
    EXPECT_TRUE(nulls.ObjsCom.empty());
    ASSERT_EQ(warnings.size(), 1u) << "the string list's nulls are noted, not dropped";
    EXPECT_NE(warnings[0].find("list le"), std::string::npos) << warnings[0];

    GameSave record = *save;
    record.ObjsCom = {"a", "b"};
    // Positions count the nulls as well. For ObjsCom, {0, 2} and {3, 1} around "a" and "b" give
    // null, null, a, null, b. The run at 9 lies beyond those five entries and lands at 5. The
    // second group belongs to iul.
    const GameSaveFormat::StringListNulls written{{{0, 2}, {3, 1}, {9, 256}}, {{1, 301}}};
    GameSaveFormat::StringListNulls back;
    Result<GameSave> again = GameSaveFormat::Read(GameSaveFormat::Write(record, written), nullptr, &back);
    ASSERT_TRUE(again.ok()) << again.error();
    // Nulls appear just in the noted runs, so the record itself has to equal the one that was
    // written.
    EXPECT_EQ(*again, record);
    // A run past the list's end follows its last entry.
    EXPECT_EQ(back.ObjsCom, (std::vector<GameSaveFormat::NullRun>{{0, 2}, {3, 1}, {5, 256}}));
    EXPECT_EQ(back.iul, written.iul);

    // The game's own read drops them with a warning, as before.
    warnings.clear();
    ASSERT_TRUE(GameSaveFormat::Read(GameSaveFormat::Write(record, written), &warnings).ok());
    // Without a place to note the runs, each string list warns: 2 + 1 + 256 = 259 for ObjsCom and
    // 301 for iul. There is no warning for le, since its null was already dropped from the record
    // that was written.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("dropped 259 null entries of list ObjsCom"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("dropped 301 null entries of list iul"), std::string::npos) << warnings[1];
}

// One malformed save. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores; error is a piece of the expected message, not the whole of it.
struct BadShape {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;
};
// GoogleTest picks this up to print the parameter, which keeps failure output to the case's name
// in place of a dump of its bytes.
void PrintTo(const BadShape& b, std::ostream* os) { *os << b.name; }

// A root GameSave with one list member `member` of `listType` whose _items/_size are written by `items`.
std::vector<uint8_t> OneList(const std::string& member, const std::string& listType, nrbf::MemberType itemsType,
                             const std::function<void(NrbfWriter&)>& items)
{
    // The callback has to write _items, _size and _version in that order, then any array that
    // _items refers to. Id 3 is taken by the list itself, so the callbacks number their objects
    // from 4.
    return Stream("GameSave", {member}, {SystemClass(listType)}, [&](NrbfWriter& w) {
        w.Reference(3);
        w.ClassWithTypes(3, listType, listNames, ListTypes(itemsType), 0);
        items(w);
    });
}

std::vector<BadShape> BadShapes()
{
    const std::string strings = GameSaveFormat::ListTypeName("System.String", monoCore);
    const std::string levels = GameSaveFormat::ListTypeName("Level", otherGame);
    const auto str = Kind(BinaryType::String);
    const auto i32 = Prim(PrimitiveType::Int32);
    std::vector<BadShape> cases;
    cases.push_back(
        {"OtherRootType", Stream("Inventory", {}, {}, [](NrbfWriter&) {}), "root object is a Inventory, not a GameSave at byte"});
    {
        // Written without the fixture, because the root here is not a class. The string's text is
        // the expected class name, so the refusal must come from the kind of object.
        NrbfWriter w;
        w.Header(1);
        w.String(1, "GameSave");
        w.MessageEnd();
        cases.push_back({"RootIsAString", w.Take(), "root object is not a class instance"});
    }
    cases.push_back({"IntMemberAsString", Stream("GameSave", {"hrl"}, {str}, [](NrbfWriter& w) { w.String(3, "101"); }),
                     "member hrl of GameSave is not a 32-bit integer"});
    // The value 1 would fit into 32 bits; the declared type alone is the reason for the refusal.
    cases.push_back(
        {"IntMemberAsInt64",
         Stream("GameSave", {"exp"}, {Prim(PrimitiveType::Int64)}, [](NrbfWriter& w) { w.Primitive(PrimitiveType::Int64, 1); }),
         "member exp of GameSave is not a 32-bit integer"});
    cases.push_back({"BoolMemberAsInt", Stream("GameSave", {"unlocksSynced"}, {i32}, [](NrbfWriter& w) { w.Int32(1); }),
                     "member unlocksSynced of GameSave is not a boolean"});
    // Declared as Object, so the stream is well formed and the integer brings its own type along
    // with its value. The check has to look at the value found, not at the declaration.
    cases.push_back({"StringMemberAsInt",
                     Stream("GameSave", {"acs"}, {Kind(BinaryType::Object)},
                            [](NrbfWriter& w) { w.MemberPrimitive(PrimitiveType::Int32, 1); }),
                     "member acs of GameSave is not a string"});
    // The list is empty, so no entry can give it away: the class name of the list must be enough.
    cases.push_back({"ListOfTheWrongElementType",
                     OneList("le", strings, Kind(BinaryType::StringArray),
                             [](NrbfWriter& w) {
                                 w.Null();
                                 w.Int32(0);
                                 w.Int32(0);
                             }),
                     "member le of GameSave is not a list of Level"});
    cases.push_back({"ListMemberAsString", Stream("GameSave", {"iul"}, {str}, [](NrbfWriter& w) { w.String(3, "x"); }),
                     "member iul of GameSave is not a list of System.String"});
    cases.push_back({"SizeBeyondItems",
                     OneList("iul", strings, Kind(BinaryType::StringArray),
                             [](NrbfWriter& w) {
                                 w.Reference(4);
                                 w.Int32(3);
                                 w.Int32(0);
                                 w.ArraySingleString(4, 2);
                                 w.Nulls(2);
                             }),
                     "list iul has _size 3 beyond its 2 _items"});
    // _items is null as well, and the negative size has to be the reason reported.
    cases.push_back({"NegativeSize",
                     OneList("iul", strings, Kind(BinaryType::StringArray),
                             [](NrbfWriter& w) {
                                 w.Null();
                                 w.Int32(-1);
                                 w.Int32(0);
                             }),
                     "list iul has a negative _size -1"});
    cases.push_back({"SizeWithoutItems",
                     OneList("iul", strings, Kind(BinaryType::StringArray),
                             [](NrbfWriter& w) {
                                 w.Null();
                                 w.Int32(2);
                                 w.Int32(0);
                             }),
                     "list iul has _size 2 but no _items"});
    // Even with _size 0, when no entry would be read, the kind of _items is checked.
    cases.push_back({"ItemsNotAnArray",
                     OneList("iul", strings, Kind(BinaryType::Object),
                             [](NrbfWriter& w) {
                                 w.String(4, "x");
                                 w.Int32(0);
                                 w.Int32(0);
                             }),
                     "_items of list iul is not an array"});
    // An object array may hold an integer, which lets the stream itself stay valid up to the check
    // of the entry.
    cases.push_back({"StringEntryNotAString",
                     OneList("iul", strings, Kind(BinaryType::ObjectArray),
                             [](NrbfWriter& w) {
                                 w.Reference(4);
                                 w.Int32(1);
                                 w.Int32(0);
                                 w.ArraySingleObject(4, 1);
                                 w.MemberPrimitive(PrimitiveType::Int32, 5);
                             }),
                     "an entry of list iul is not a string"});
    cases.push_back({"LevelEntryNotALevel",
                     OneList("le", levels, GameClass("Level[]"),
                             [](NrbfWriter& w) {
                                 w.Reference(4);
                                 w.Int32(1);
                                 w.Int32(0);
                                 w.BinaryArray(4, 1, GameClass("Level"));
                                 w.ClassWithTypes(5, "Planet", {}, {}, 2);
                             }),
                     "an entry of list le is not a Level"});
    cases.push_back({"LevelDataOfAnotherClass",
                     OneList("le", levels, GameClass("Level[]"),
                             [](NrbfWriter& w) {
                                 w.Reference(4);
                                 w.Int32(1);
                                 w.Int32(0);
                                 w.BinaryArray(4, 1, GameClass("Level"));
                                 w.ClassWithTypes(5, "Level", {"levelData"}, {Kind(BinaryType::Object)}, 2);
                                 w.String(6, "data");
                             }),
                     "member levelData of Level is not a LevelData"});
    // Lengths 1 by 1 give a single string, which agrees with _size 1, so the number of dimensions
    // is all that is wrong.
    cases.push_back({"TwoDimensionalItems",
                     OneList("iul", strings, Kind(BinaryType::Object),
                             [](NrbfWriter& w) {
                                 w.Reference(4);
                                 w.Int32(1);
                                 w.Int32(0);
                                 w.BinaryArray(4, 2, {1, 1}, {}, Kind(BinaryType::String));
                                 w.String(5, "x");
                             }),
                     "_items of list iul is not one-dimensional"});
    // These bytes fail before there is an object to check. The error from the stream reader must
    // still get the "save file: " prefix.
    cases.push_back({"ReaderErrorsArePrefixed", std::vector<uint8_t>{1, 2, 3}, "save file: not a BinaryFormatter stream"});
    return cases;
}

class GameSaveBadShape : public testing::TestWithParam<BadShape> {};

TEST_P(GameSaveBadShape, IsRefusedWithItsReason)
{
    Result<GameSave> save = GameSaveFormat::Read(GetParam().bytes);
    ASSERT_FALSE(save.ok());
    // rfind with position 0 tests for a prefix: it can match at the very start or not at all.
    EXPECT_EQ(save.error().rfind("save file: ", 0), 0u) << save.error();
    EXPECT_NE(save.error().find(GetParam().error), std::string::npos) << save.error();
    EXPECT_NE(save.error().find(" at byte "), std::string::npos) << save.error();
}

INSTANTIATE_TEST_SUITE_P(Cases, GameSaveBadShape, testing::ValuesIn(BadShapes()),
                         [](const testing::TestParamInfo<BadShape>& p) { return std::string(p.param.name); });

TEST(GameSaveFormatDamage, EveryTruncationOfASaveIsAnError)
{
    // FullRecord must have ObjsCom set and not empty, or the removal below has no entry to take.
    GameSave record = FullRecord();
    record.ObjsCom->pop_back();  // keep the file small enough to cut at every byte
    const std::vector<uint8_t> bytes = GameSaveFormat::Write(record);
    // Runs from the empty input up to the file without its last byte. That last cut loses just the
    // end mark and must be refused too, so a record counts as read only when its stream is
    // complete.
    for (size_t n = 0; n < bytes.size(); ++n) {
        Result<GameSave> save = GameSaveFormat::Read(bytes.data(), n);
        ASSERT_FALSE(save.ok()) << "cut at " << n;
    }
}

TEST(GameSaveFormatDamage, DamagedBytesNeverCrash)
{
    const std::vector<uint8_t> bytes = BinaryFormatterShapedStream();
    size_t refused = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Each byte is replaced by values at the edges: zero, one, the largest with the top bit
        // clear, the smallest with it set, and all bits set. Where the byte already had that value
        // the stream is unchanged and still reads.
        for (uint8_t b : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            std::vector<uint8_t> damaged = bytes;
            damaged[i] = b;
            refused += GameSaveFormat::Read(damaged).ok() ? 0 : 1;
        }
    }
    // Some damage yields a different but valid record, so not each read has to fail. Out of five
    // tries per byte, more than one in five must be refused, which catches a reader that lets
    // nearly everything through.
    EXPECT_GT(refused, bytes.size());
}

}  // namespace
