// The reader on well-formed streams: every record kind the format has for object graphs, and
// the forms BinaryFormatter really writes (forward references, negative ids, shared objects).
#include "platform/storage/nrbf/NrbfReader.h"
#include "tests/platform/storage/nrbf/NrbfTestStreams.h"

#include <gtest/gtest.h>

using namespace nrbftest;

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failure it
// hands back an empty graph, so the caller's next lookups may fail as well; the first message is
// the one to read.
Graph ReadOk(const std::vector<uint8_t>& bytes, const MemberSchema& schema = {})
{
    Result<Graph> g = NrbfReader::Read(bytes, schema);
    EXPECT_TRUE(g.ok()) << g.error();
    return g.ok() ? std::move(*g) : Graph{};
}

// Follows the member that BeginBox streams fill. The result refers into the graph, so the graph
// must outlive it.
const Object& Content(const Graph& g) { return g.At(*g.Member(g.Root(), "content")); }

TEST(NrbfReader, ReadsEveryPrimitiveTypeAsATypedMember)
{
    // The value is held as a raw bit pattern in 64 bits, whatever its type, so one table can cover
    // integers, floating point and dates.
    struct Case {
        PrimitiveType type;
        uint64_t bits;
    };
    const std::vector<Case> cases = {
        {PrimitiveType::Boolean, 1},
        {PrimitiveType::Byte, 0xAB},
        {PrimitiveType::SByte, 0x80},
        {PrimitiveType::Char, 0x41},
        {PrimitiveType::Char, 0xE9},     // two UTF-8 bytes
        {PrimitiveType::Char, 0x2713},   // three
        {PrimitiveType::Char, 0x1F600},  // four
        {PrimitiveType::Int16, 0x8001},
        {PrimitiveType::UInt16, 0xFFFF},
        {PrimitiveType::Int32, 0x80000000u},
        {PrimitiveType::UInt32, 0xDEADBEEF},
        {PrimitiveType::Single, 0x3F800000},
        {PrimitiveType::Int64, 0x8000000000000001ull},
        {PrimitiveType::UInt64, 0xFFFFFFFFFFFFFFFFull},
        {PrimitiveType::Double, 0x400921FB54442D18ull},
        {PrimitiveType::TimeSpan, 123456789},
        {PrimitiveType::DateTime, 0x48D1234567890123ull},
    };
    std::vector<std::string> names;
    std::vector<MemberType> types;
    for (size_t i = 0; i < cases.size(); ++i) {
        // Names follow the table's order, so value i of the object belongs to case i.
        names.push_back("m" + std::to_string(i));
        types.push_back(Prim(cases[i].type));
    }
    // Decimal stays out of the table because it is written as text and has no 64-bit pattern to
    // compare.
    names.push_back("price");
    types.push_back(Prim(PrimitiveType::Decimal));
    NrbfWriter w = Begin();
    w.ClassWithTypes(1, "AllPrimitives", names, types, 2);
    // The values follow the class record in the declared order without type marks, so one wrong
    // width would shift all the values after it.
    for (const Case& c : cases)
        w.Primitive(c.type, c.bits);
    w.LengthPrefixed("-12.50");
    w.MessageEnd();

    Graph g = ReadOk(w.Bytes());
    const Object& root = g.Root();
    ASSERT_EQ(root.values.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(root.values[i].primitive, cases[i].type) << i;
        // Bits are compared as stored: the SByte 0x80 must come back as 0x80 and not sign-extended
        // to 64 bits.
        EXPECT_EQ(root.values[i].bits, cases[i].bits) << i;
    }
    // For a decimal the bits are a key into the graph's decimals table, where the text is kept,
    // trailing zero included.
    EXPECT_EQ(g.decimals.at(root.values.back().bits), "-12.50");
    EXPECT_EQ(g.ClassOf(root).name, "AllPrimitives");
    EXPECT_EQ(g.libraries.at(0).name, "Lib, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
}

TEST(NrbfReader, ResolvesForwardReferencesSharedStringsAndNulls)
{
    NrbfWriter w = Begin();
    w.ClassWithTypes(1, "Pair", {"a", "b", "c", "d"},
                     {Kind(BinaryType::String), Kind(BinaryType::String), Kind(BinaryType::String), Kind(BinaryType::Object)}, 2);
    w.String(3, "astro1");  // first use of the string object
    w.Reference(3);         // the same object again
    w.Null();
    w.Reference(4);  // forward: defined at top level below
    // The root's four members are filled by now, so this string stands at top level. The reference
    // above it can be resolved only after this point.
    w.String(4, "later");
    w.MessageEnd();

    Graph g = ReadOk(w.Bytes());
    const Object& root = g.Root();
    // Equal object numbers show that both members lead to one string, not to two copies with the
    // same text.
    EXPECT_EQ(root.values[0].object, root.values[1].object);
    EXPECT_EQ(g.At(root.values[1]).text, "astro1");
    EXPECT_TRUE(root.values[2].IsNull());
    EXPECT_EQ(g.At(root.values[3]).text, "later");
}

TEST(NrbfReader, ClassWithIdReusesMetadataIncludingNegativeIds)
{
    NrbfWriter w = Begin();
    w.ClassWithTypes(1, "Holder", {"first", "second"}, {ClassType("Point", 2), ClassType("Point", 2)}, 2);
    // Value types carry negative ids; the second instance refers to the first one's metadata.
    w.ClassWithTypes(-5, "Point", {"x", "y"}, {Prim(PrimitiveType::Int32), Prim(PrimitiveType::Int32)}, 2);
    w.Int32(1);
    w.Int32(2);
    // The first number is the new object's own id, the second the object whose class description
    // it borrows. Just the values follow.
    w.ClassWithId(-9, -5);
    w.Int32(3);
    w.Int32(4);
    w.MessageEnd();

    Graph g = ReadOk(w.Bytes());
    const Object& second = g.At(*g.Member(g.Root(), "second"));
    EXPECT_EQ(g.ClassOf(second).name, "Point");
    EXPECT_EQ(second.id, -9);
    // Reads 3 and 4, not the first point's 1 and 2: the description is shared, the values are not.
    EXPECT_EQ(g.Member(second, "x")->AsInt32(), 3);
    EXPECT_EQ(g.Member(second, "y")->AsInt32(), 4);
}

TEST(NrbfReader, SystemClassRecordsTypedAndUntyped)
{
    NrbfWriter w = Begin();
    w.ClassWithTypes(1, "Holder", {"typed", "untyped", "again"},
                     {Kind(BinaryType::SystemClass), Kind(BinaryType::Object), Kind(BinaryType::Object)}, 2);
    // A system class belongs to no library, so the 0 passed here is not a library id.
    w.ClassWithTypes(3, "System.Version", {"_Major"}, {Prim(PrimitiveType::Int32)}, 0);
    w.Int32(4);
    // This record gives member names but no types. The reader has to learn from the schema that x
    // takes four bytes and flag one.
    w.ClassWithoutTypes(5, "System.Drawing.Point", {"x", "flag"}, 0);
    w.Int32(-7);
    w.Boolean(true);
    w.ClassWithId(6, 5);  // ClassWithId over untyped metadata keeps the schema's types
    w.Int32(8);
    w.Boolean(false);
    w.MessageEnd();

    MemberSchema schema = [](const std::string& cls,
                             const std::vector<std::string>& members) -> std::optional<std::vector<MemberType>> {
        // An empty answer means the schema does not know the class. Checking the member count
        // keeps the two types from being applied to a different layout.
        if (cls != "System.Drawing.Point" || members.size() != 2)
            return std::nullopt;
        return std::vector<MemberType>{Prim(PrimitiveType::Int32), Prim(PrimitiveType::Boolean)};
    };
    Graph g = ReadOk(w.Bytes(), schema);
    const Object& typed = g.At(*g.Member(g.Root(), "typed"));
    EXPECT_TRUE(g.ClassOf(typed).system);
    EXPECT_EQ(g.Member(typed, "_Major")->AsInt32(), 4);
    const Object& untyped = g.At(*g.Member(g.Root(), "untyped"));
    // The class stays marked as untyped even though the schema supplied its types: the flag tells
    // what the stream said.
    EXPECT_FALSE(g.ClassOf(untyped).typed);
    EXPECT_EQ(g.Member(untyped, "x")->AsInt32(), -7);
    EXPECT_TRUE(g.Member(untyped, "flag")->AsBoolean());
    const Object& again = g.At(*g.Member(g.Root(), "again"));
    EXPECT_EQ(g.Member(again, "x")->AsInt32(), 8);

    // Without a schema the untyped record cannot be read: its values have no markers.
    Result<Graph> noSchema = NrbfReader::Read(w.Bytes());
    // The bytes are the same as above; just the missing schema makes the difference.
    ASSERT_FALSE(noSchema.ok());
    EXPECT_NE(noSchema.error().find("no member types known for class System.Drawing.Point"), std::string::npos);
}

TEST(NrbfReader, UntypedUserClassRecord)
{
    NrbfWriter w = Begin();
    w.ClassWithoutTypes(1, "Settings", {"volume"}, 2);
    w.Int32(70);
    w.MessageEnd();
    // This schema ignores its arguments, which works because the stream holds a single untyped
    // class with one member.
    MemberSchema schema = [](const std::string&, const std::vector<std::string>&) {
        return std::optional<std::vector<MemberType>>(std::vector<MemberType>{Prim(PrimitiveType::Int32)});
    };
    Graph g = ReadOk(w.Bytes(), schema);
    EXPECT_EQ(g.Member(g.Root(), "volume")->AsInt32(), 70);
    EXPECT_EQ(g.ClassOf(g.Root()).libraryId, 2);
}

TEST(NrbfReader, StringArrayWithReferencesNullsAndNullRuns)
{
    NrbfWriter w = Begin();
    w.ClassWithTypes(1, "Holder", {"names", "tag"}, {Kind(BinaryType::StringArray), Kind(BinaryType::String)}, 2);
    // Points ahead to the array, which follows the root at top level. The tag's string is written
    // in place and reused by the array.
    w.Reference(3);
    w.String(4, "astro1");
    // Like List<string>._items: entries, a shared string, a single null and runs of nulls.
    w.ArraySingleString(3, 2 + 1 + 1 + 5 + 300 + 1);
    w.Reference(4);
    w.String(5, "ship1");
    w.Null();
    w.String(6, "x");
    // A count of 5 fits the record with a one-byte count; 300 is over 255 and needs the four-byte
    // form.
    w.Nulls(5);    // ObjectNullMultiple256
    w.Nulls(300);  // ObjectNullMultiple
    w.Reference(5);
    w.MessageEnd();

    Graph g = ReadOk(w.Bytes());
    const Object& names = g.At(*g.Member(g.Root(), "names"));
    // Seven stored values stand for 310 elements, since each run is one value: 4 entries, the runs
    // of 5 and 300, and the last reference. An index into values is therefore not an element
    // index: the last element, 309, is values[6].
    ASSERT_EQ(names.values.size(), 7u);
    EXPECT_EQ(names.Length(), 310u);
    EXPECT_EQ(g.At(names.values[0]).text, "astro1");
    EXPECT_EQ(names.values[0].object, g.Member(g.Root(), "tag")->object);
    EXPECT_EQ(g.At(names.values[1]).text, "ship1");
    // A single null has its own kind and is not a run of one, so code that walks the values must
    // handle both.
    EXPECT_EQ(names.values[2].kind, Value::Kind::Null);
    EXPECT_EQ(names.values[4].kind, Value::Kind::NullRun);
    EXPECT_EQ(names.values[4].count, 5u);
    EXPECT_EQ(names.values[5].count, 300u);
    EXPECT_EQ(names.values[6].object, names.values[1].object);
}

TEST(NrbfReader, PrimitiveAndObjectArrays)
{
    NrbfWriter v = Begin();
    MemberType flags = Kind(BinaryType::PrimitiveArray);
    // The array kind alone does not say what it holds, so the element type has to be set as well.
    flags.primitive = PrimitiveType::Boolean;
    v.ClassWithTypes(1, "Holder", {"flags", "boxes"}, {flags, Kind(BinaryType::ObjectArray)}, 2);
    v.Reference(3);
    v.Reference(4);
    v.ArraySinglePrimitive(3, PrimitiveType::Boolean, {1, 0, 1, 1});
    v.ArraySingleObject(4, 3);
    // An object array does not say what its slots hold, so a number in it carries its own type
    // mark. That is how IsInt32 can answer below.
    v.MemberPrimitive(PrimitiveType::Int32, 42);  // a boxed int
    v.String(5, "s");
    v.Null();
    v.MessageEnd();

    Graph g = ReadOk(v.Bytes());
    const Object& f = g.At(*g.Member(g.Root(), "flags"));
    ASSERT_EQ(f.values.size(), 4u);
    EXPECT_TRUE(f.values[0].AsBoolean());
    EXPECT_FALSE(f.values[1].AsBoolean());
    const Object& boxes = g.At(*g.Member(g.Root(), "boxes"));
    ASSERT_EQ(boxes.values.size(), 3u);
    EXPECT_TRUE(boxes.values[0].IsInt32());
    EXPECT_EQ(boxes.values[0].AsInt32(), 42);
    EXPECT_EQ(g.At(boxes.values[1]).text, "s");
    EXPECT_TRUE(boxes.values[2].IsNull());
}

TEST(NrbfReader, BinaryArrayShapes)
{
    NrbfWriter w = Begin();
    w.ClassWithTypes(1, "Holder", {"grid", "jagged", "offset", "points"},
                     {Kind(BinaryType::Object), Kind(BinaryType::Object), Kind(BinaryType::Object), Kind(BinaryType::Object)}, 2);
    // Rectangular 2x3 of Int32, values in place.
    w.BinaryArray(3, 2, {2, 3}, {}, Prim(PrimitiveType::Int32));
    // The six values run row by row, so the last one, 50, belongs to row 1, column 2.
    for (int i = 0; i < 6; ++i)
        w.Int32(i * 10);
    // Jagged: an array of Int32 arrays.
    MemberType intArray = Kind(BinaryType::PrimitiveArray);
    intArray.primitive = PrimitiveType::Int32;
    w.BinaryArray(4, 1, {2}, {}, intArray);
    // The inner array is written in place as the first element of the outer one; the null is the
    // second.
    w.ArraySinglePrimitive(5, PrimitiveType::Int32, {7});
    w.Null();
    // Single with a lower bound.
    w.BinaryArray(6, 3, {2}, {10}, Kind(BinaryType::String));
    w.String(7, "ten");
    w.String(8, "eleven");
    // Class elements written inline, the second by metadata id.
    w.BinaryArray(9, 2, ClassType("P", 2));
    // The first element describes the class P and gives its value. The next can then refer to it
    // by id -10, since the description comes earlier in the stream.
    w.ClassWithTypes(-10, "P", {"v"}, {Prim(PrimitiveType::Int32)}, 2);
    w.Int32(1);
    w.ClassWithId(-11, -10);
    w.Int32(2);
    w.MessageEnd();

    Graph g = ReadOk(w.Bytes());
    const Object& grid = g.At(*g.Member(g.Root(), "grid"));
    // The lengths are kept for each dimension, while the values lie in one flat list.
    EXPECT_EQ(grid.lengths, (std::vector<int32_t>{2, 3}));
    ASSERT_EQ(grid.values.size(), 6u);
    EXPECT_EQ(grid.values[5].AsInt32(), 50);
    const Object& jagged = g.At(*g.Member(g.Root(), "jagged"));
    EXPECT_EQ(g.At(jagged.values[0]).values[0].AsInt32(), 7);
    const Object& offset = g.At(*g.Member(g.Root(), "offset"));
    EXPECT_EQ(offset.lowerBounds, (std::vector<int32_t>{10}));
    // The lower bound 10 is kept beside the values and does not shift them: index 11 of the
    // original array is values[1].
    EXPECT_EQ(g.At(offset.values[1]).text, "eleven");
    const Object& points = g.At(*g.Member(g.Root(), "points"));
    EXPECT_EQ(g.Member(g.At(points.values[1]), "v")->AsInt32(), 2);
}

TEST(NrbfReader, LibraryRecordsMayComeBetweenValues)
{
    NrbfWriter w = Begin();
    w.ClassWithTypes(1, "Holder", {"a", "b"}, {Kind(BinaryType::Object), Kind(BinaryType::Object)}, 2);
    // A library record fills no member, so the reader must take it and go on looking for the value
    // of a.
    w.Library(3, "Other, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null");
    w.ClassWithTypes(4, "FromOther", {"n"}, {Prim(PrimitiveType::Int32)}, 3);
    w.Int32(5);
    w.Library(6, "Third");
    w.Null();
    // Both members are filled here, so this library stands at top level, a third place where one
    // may come.
    w.Library(7, "AtTopLevel");
    w.MessageEnd();

    Graph g = ReadOk(w.Bytes());
    // Library 2 from Begin plus 3, 6 and 7.
    EXPECT_EQ(g.libraries.size(), 4u);
    EXPECT_EQ(g.ClassOf(g.At(*g.Member(g.Root(), "a"))).libraryId, 3);
}

TEST(NrbfReader, LengthPrefixesOfEveryWidth)
{
    // 127/128 and 16383/16384 cross the one/two and two/three byte boundaries; BinaryFormatter's
    // own List<string> and List<bool> type names are 127 and 128 bytes long.
    for (size_t n : {0u, 1u, 127u, 128u, 16383u, 16384u, 2097151u, 2097152u}) {
        NrbfWriter w = BeginBox();
        w.String(3, std::string(n, 'q'));
        w.MessageEnd();
        Graph g = ReadOk(w.Bytes());
        EXPECT_EQ(Content(g).text.size(), n);
    }
    // A five-byte prefix is legal even for a small length.
    NrbfWriter w = BeginBox();
    // The string record is written by hand because the prefix below is longer than the length
    // needs: type 6, then id 3.
    w.Byte(0x06);
    w.Int32(3);
    // 0x83 gives the 3 and says that more follows, the 0x80 bytes add nothing, and 0x00 ends the
    // prefix.
    for (uint8_t b : {0x83, 0x80, 0x80, 0x80, 0x00})
        w.Byte(b);
    w.Byte('a');
    w.Byte('b');
    w.Byte('c');
    w.MessageEnd();
    // The temporary graph lives until the end of the full expression, so the reference from
    // Content is still valid during the comparison.
    EXPECT_EQ(Content(ReadOk(w.Bytes())).text, "abc");
}

TEST(NrbfReader, SharedEmptyArrayAcrossTypesAndSelfReference)
{
    NrbfWriter w = Begin();
    w.ClassWithTypes(1, "Holder", {"a", "b", "self"},
                     {Kind(BinaryType::Object), Kind(BinaryType::Object), Kind(BinaryType::Object)}, 2);
    w.Reference(3);
    w.Reference(3);
    w.Reference(1);  // a cycle is a valid graph
    // An array of length 0 has no element records, so the end record comes next. Both members were
    // declared as plain objects and may share it.
    w.BinaryArray(3, 0, ClassType("Level", 2));
    w.MessageEnd();
    Graph g = ReadOk(w.Bytes());
    EXPECT_EQ(g.Member(g.Root(), "a")->object, g.Member(g.Root(), "b")->object);
    // The root leads back to itself, so code that walks a graph through its references has to
    // remember where it has been.
    EXPECT_EQ(g.Member(g.Root(), "self")->object, g.root);
}

TEST(NrbfReader, XsdStyleRepeatedNegativeStringIds)
{
    NrbfWriter w = Begin();
    w.ClassWithTypes(1, "Holder", {"a", "b"}, {Kind(BinaryType::String), Kind(BinaryType::String)}, 2);
    // Two strings may carry the same negative id as long as nothing refers to it. Each member must
    // keep its own text and not find the other's through the id.
    w.String(-1, "one");
    w.String(-1, "two");
    w.MessageEnd();
    Graph g = ReadOk(w.Bytes());
    EXPECT_EQ(g.At(*g.Member(g.Root(), "b")).text, "two");
}

TEST(NrbfReader, HugeNullRunStaysCompact)
{
    // Five bytes stand for two billion nulls: the graph keeps one run, not two billion values.
    NrbfWriter w = BeginBox();
    // The length is the largest signed 32-bit value, far more than the bytes left. It cannot be
    // refused for that, because one short run of nulls can fill it.
    w.ArraySingleObject(3, 0x7FFFFFFF);
    w.Nulls(0x7FFFFFFF);
    w.MessageEnd();
    Graph g = ReadOk(w.Bytes());
    // The length is checked as well as the number of values, so that the compact form does not
    // lose the real size.
    EXPECT_EQ(Content(g).Length(), 0x7FFFFFFFu);
    EXPECT_EQ(Content(g).values.size(), 1u);
}

TEST(NrbfReader, IgnoresBytesAfterMessageEndLikeBinaryFormatter)
{
    NrbfWriter w = BeginBox();
    w.Null();
    w.MessageEnd();
    std::vector<uint8_t> bytes = w.Bytes();
    // The extra byte is no valid record type, so the stream can be read just if the reader stops
    // at the end record.
    bytes.push_back(0xFF);
    EXPECT_TRUE(NrbfReader::Read(bytes).ok());
}

}  // namespace
