// The reader on hostile streams: each must give an error naming the fault and its byte, never a
// crash, a hang or an allocation sized by a count the bytes cannot back.
#include "platform/storage/nrbf/NrbfReader.h"
#include "tests/platform/storage/nrbf/NrbfTestStreams.h"

#include <gtest/gtest.h>

#include <functional>

using namespace nrbftest;

namespace {

// One damaged stream and the message it must cause. The bytes come from a function, so a large
// stream such as DeepNesting is built when its own test runs and not with the table.
struct Malformed {
    // Becomes part of the GoogleTest name, so it must be unique in the table and hold just
    // letters, digits or underscores.
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
    const char* error;  // a fragment of the expected message
};
// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct, so it must stay in the same namespace as Malformed.
void PrintTo(const Malformed& m, std::ostream* os) { *os << m.name; }

// Lets content write the value that the box begun by BeginBox is waiting for, then closes the
// stream. Passing false for end leaves the closing record out.
std::vector<uint8_t> Box(const std::function<void(NrbfWriter&)>& content, bool end = true)
{
    NrbfWriter w = BeginBox();
    content(w);
    if (end)
        w.MessageEnd();
    return w.Take();
}

// Puts hand-written bytes where the box expects its value. No closing record follows, so the
// reader must report the fault itself before it runs out of bytes.
std::vector<uint8_t> Raw(std::initializer_list<uint8_t> tail)
{
    NrbfWriter w = BeginBox();
    for (uint8_t b : tail)
        w.Byte(b);
    return w.Take();
}

// Arrays nested `depth` deep, each holding the next.
std::vector<uint8_t> Nested(int depth)
{
    NrbfWriter w = BeginBox();
    // Ids count up from 3, so no two arrays share one. Each array has a single slot, which the
    // next array fills, and the null below fills the innermost.
    for (int i = 0; i < depth; ++i)
        w.ArraySingleObject(3 + i, 1);
    w.Null();
    w.MessageEnd();
    return w.Take();
}

const std::vector<Malformed>& Cases()
{
    // Built once, on the first call, and returned by reference.
    static const std::vector<Malformed> cases = {
        {"Empty", [] { return std::vector<uint8_t>{}; }, "stream ends early at byte 0"},
        {"NotAStream",
         [] {
             return std::vector<uint8_t>{'{', '"', 'a'};
         },
         "not a BinaryFormatter stream"},
        {"TruncatedHeader",
         [] {
             return std::vector<uint8_t>{0, 1, 0, 0};
         },
         "stream ends early"},
        {"WrongVersion",
         [] {
             NrbfWriter w;
             // The header by hand: record type 0, root id 1, header id -1, then major version 2
             // and minor version 0, which the message shows as 2.0.
             w.Byte(0);
             w.Int32(1);
             w.Int32(-1);
             w.Int32(2);
             w.Int32(0);
             return w.Take();
         },
         "unsupported format version 2.0"},
        {"NoMessageEnd", [] { return Box([](NrbfWriter& w) { w.Null(); }, false); }, "stream ends early"},
        {"UndefinedReference", [] { return Box([](NrbfWriter& w) { w.Reference(99); }); }, "reference to undefined object 99"},
        {"ReferenceToAmbiguousId",
         [] {
             return Box([](NrbfWriter& w) {
                 // The three slots take two strings with the same negative id and a reference to
                 // it. The repeated id alone is accepted; the reference is the fault, because it
                 // could mean either string.
                 w.ArraySingleString(3, 3);
                 w.String(-4, "a");
                 w.String(-4, "b");
                 w.Reference(-4);
             });
         },
         "defined more than once"},
        {"DuplicateId",
         [] {
             return Box([](NrbfWriter& w) {
                 // A repeated positive id is refused at once, without a reference to it.
                 w.ArraySingleString(3, 2);
                 w.String(5, "a");
                 w.String(5, "b");
             });
         },
         "object id 5 defined twice"},
        {"ObjectIdZero", [] { return Box([](NrbfWriter& w) { w.String(0, "a"); }); }, "object id 0"},
        {"RootMissing",
         [] {
             NrbfWriter w;
             // The header promises root 7, but the stream defines just object 1. That is certain
             // only once the whole stream has been read.
             w.Header(7);
             w.String(1, "x");
             w.MessageEnd();
             return w.Take();
         },
         "root object 7 not in the stream"},
        {"UnknownMetadata", [] { return Box([](NrbfWriter& w) { w.ClassWithId(3, 42); }); }, "unknown class metadata 42"},
        {"UndefinedLibrary", [] { return Box([](NrbfWriter& w) { w.ClassWithTypes(3, "C", {}, {}, 77); }); },
         "undefined library 77"},
        {"MemberTypeNamesUndefinedLibrary",
         [] {
             return Box([](NrbfWriter& w) {
                 // The class itself names library 2, which exists. The fault is in the type of its
                 // member, which names library 55.
                 w.ClassWithTypes(3, "C", {"a"}, {ClassType("D", 55)}, 2);
                 w.Null();
             });
         },
         "member type names undefined library 55"},
        {"DuplicateLibrary",
         [] {
             return Box([](NrbfWriter& w) {
                 w.Library(2, "again");
                 w.Null();
             });
         },
         "library id 2 defined twice"},
        {"HugeMemberCount",
         [] {
             // Record 5 with id 3 and the one-letter name C, then the member count FF FF FF 7F,
             // low byte first, which is 2147483647. It has to be held against the bytes left
             // before room is made for that many members.
             return Raw({0x05, 3, 0, 0, 0, 1, 'C', 0xFF, 0xFF, 0xFF, 0x7F});
         },
         "member count 2147483647 exceeds the"},
        {"NegativeMemberCount",
         [] {
             return Raw({0x05, 3, 0, 0, 0, 1, 'C', 0xFF, 0xFF, 0xFF, 0xFF});
         },
         "negative member count -1"},
        {"HugePrimitiveArray",
         [] {
             // The length comes before the element type here, so the final 0x08 is the type and no
             // element follows.
             return Raw({0x0F, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0x08});
         },
         "array of 2147483647 elements exceeds the"},
        {"NegativeArrayLength",
         [] {
             return Raw({0x11, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
         },
         "negative array length"},
        {"HugeRank",
         [] {
             // The byte after the id is the array shape, and the four after it are the rank. A
             // huge rank would ask for as many lengths.
             return Raw({0x07, 3, 0, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0x7F});
         },
         "array rank 2147483647 exceeds"},
        {"RankZero",
         [] {
             return Raw({0x07, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x08});
         },
         "invalid array rank 0"},
        {"LengthProductOverflows",
         [] { return Box([](NrbfWriter& w) {
                  // 0x10000 * 0x10000 is 2^32, which wraps to 0 in 32 bits and would pass for an
                  // empty array, so the product needs a wider type or a check at each step.
                  w.BinaryArray(3, 2, {0x10000, 0x10000}, {}, Kind(BinaryType::Object));
              }); },
         "array of more than 2^31 elements"},
        {"BadArrayShape",
         [] {
             return Raw({0x07, 3, 0, 0, 0, 9});
         },
         "invalid array shape 9"},
        {"StringLongerThanStream",
         [] {
             // Each prefix byte carries seven bits, low ones first: 127 + 127 * 128 = 16383, with
             // just the letter a behind it.
             return Raw({0x06, 3, 0, 0, 0, 0xFF, 0x7F, 'a'});
         },
         "string length 16383 exceeds the 1 bytes left"},
        {"SixBytePrefix",
         [] {
             // The fifth byte still has its top bit set, which asks for a sixth. Stopping there
             // bounds the work and the shift.
             return Raw({0x06, 3, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01});
         },
         "string length prefix longer than 5 bytes"},
        {"PrefixBeyondInt32",
         [] {
             // Five bytes are allowed, but the last one adds 15 * 2^28. The total is 2^32 - 1,
             // more than a signed 32-bit length can hold.
             return Raw({0x06, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
         },
         "out of range"},
        {"PrimitiveTypeFour",
         [] {
             return Raw({0x08, 4});
         },
         "invalid primitive type 4"},
        {"PrimitiveTypeString",
         [] {
             return Raw({0x08, 18});
         },
         "invalid primitive type 18"},
        {"PrimitiveArrayOfNull",
         [] {
             return Raw({0x0F, 3, 0, 0, 0, 1, 0, 0, 0, 17});
         },
         "invalid primitive type 17"},
        {"BadMemberBinaryType",
         [] {
             // One member named a, with type code 8. The valid codes run from 0 to 7.
             return Raw({0x05, 3, 0, 0, 0, 1, 'C', 1, 0, 0, 0, 1, 'a', 8});
         },
         "invalid member type 8"},
        {"BadUtf8Char",
         [] {
             // Type 3 is a character, and 0xFF cannot start a UTF-8 sequence.
             return Raw({0x08, 3, 0xFF});
         },
         "invalid UTF-8 character"},
        {"NullRunInClassMember", [] { return Box([](NrbfWriter& w) { w.Nulls(3); }); }, "run of nulls outside an array"},
        {"NullRunOverrunsArray",
         [] {
             return Box([](NrbfWriter& w) {
                 // One null uses the first of four slots, so three are left when a run of four
                 // arrives.
                 w.ArraySingleObject(3, 4);
                 w.Null();
                 w.Nulls(4);
             });
         },
         "run of 4 nulls overruns the array (3 elements left)"},
        {"ZeroNullRun",
         [] {
             // An array of two slots, then record 0x0D, whose count is one byte. A run of zero
             // would fill no slot, so a loop that waits for the array to fill would make no
             // progress on it.
             return Raw({0x10, 3, 0, 0, 0, 2, 0, 0, 0, 0x0D, 0});
         },
         "run of zero nulls"},
        {"NegativeNullRun",
         [] {
             // Record 0x0E has a four-byte signed count, and four FF bytes read as -1.
             return Raw({0x10, 3, 0, 0, 0, 2, 0, 0, 0, 0x0E, 0xFF, 0xFF, 0xFF, 0xFF});
         },
         "negative null count"},
        {"UnknownRecord", [] { return Raw({0x20}); }, "unknown record type 32"},
        {"MethodCall", [] { return Raw({0x15}); }, "unexpected MethodCall record"},
        {"HeaderInsideStream", [] { return Raw({0x00}); }, "unexpected stream header record"},
        {"MessageEndAsValue", [] { return Raw({0x0B}); }, "unexpected MessageEnd record"},
        {"NullAtTopLevel",
         [] {
             // The first null fills the box's member. The second stands at top level, where there
             // is no slot for it.
             NrbfWriter w = BeginBox();
             w.Null();
             w.Null();
             return w.Take();
         },
         "unexpected ObjectNull record"},
        {"DeepNesting", [] { return Nested(100000); }, "nested deeper than 256"},
    };
    return cases;
}

class NrbfMalformed : public testing::TestWithParam<Malformed> {};

TEST_P(NrbfMalformed, GivesAnErrorWithItsByte)
{
    std::vector<uint8_t> bytes = GetParam().bytes();
    Result<Graph> g = NrbfReader::Read(bytes);
    // The call for the error text is valid just for a failed result, so this check must stop the
    // test first.
    ASSERT_FALSE(g.ok());
    // Just a fragment is compared, so the wording around it may change; the full message is
    // printed when the fragment is missing.
    EXPECT_NE(g.error().find(GetParam().error), std::string::npos) << g.error();
    EXPECT_NE(g.error().find(" at byte "), std::string::npos) << g.error();
}

INSTANTIATE_TEST_SUITE_P(Cases, NrbfMalformed, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Malformed>& p) { return std::string(p.param.name); });

TEST(NrbfReaderLimits, NestingUpToTheLimitIsRead)
{
    // The arrays are not the only levels counted, so two are held back for the rest of the stream.
    // This is the accepted side of the limit that DeepNesting crosses.
    EXPECT_TRUE(NrbfReader::Read(Nested(static_cast<int>(NrbfReader::maxDepth) - 2)).ok());
}

TEST(NrbfReaderLimits, EveryTruncationOfAValidStreamIsAnError)
{
    // The stream mixes many record kinds so that the cuts fall inside as many different fields as
    // possible. The six slots are a string, a boxed number, an array of two P objects and a run of
    // three nulls: 1 + 1 + 1 + 3.
    NrbfWriter w = BeginBox();
    w.ArraySingleObject(3, 6);
    w.String(4, "text");
    w.MemberPrimitive(PrimitiveType::Int64, 5);
    w.BinaryArray(5, 2, ClassType("P", 2));
    w.ClassWithTypes(-6, "P", {"v", "s"}, {Prim(PrimitiveType::Int32), Kind(BinaryType::String)}, 2);
    w.Int32(1);
    w.Reference(4);
    // The second P borrows names and types from object -6, so just its two values follow: 2 and a
    // null.
    w.ClassWithId(-7, -6);
    w.Int32(2);
    w.Null();
    w.Nulls(3);
    w.MessageEnd();
    const std::vector<uint8_t> full = w.Take();
    // The whole stream must be readable, or the cuts below would fail for some other reason and
    // prove nothing.
    ASSERT_TRUE(NrbfReader::Read(full).ok());
    // The longest cut lacks just the last byte, the end record, so a complete graph without its
    // end must be refused as well.
    for (size_t n = 0; n < full.size(); ++n) {
        std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(n));
        EXPECT_FALSE(NrbfReader::Read(cut).ok()) << "cut at " << n;
    }
}

}  // namespace
