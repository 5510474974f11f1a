// The object graph of one [MS-NRBF] stream (the .NET BinaryFormatter format), as NrbfReader
// produces it: class instances with their member names and types, strings, arrays and nulls,
// every reference already resolved to an index into Graph::objects.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace nrbf {

// The record kinds of the format, by their byte on the wire.
enum class RecordType : uint8_t {
    SerializedStreamHeader = 0x00,
    ClassWithId = 0x01,
    SystemClassWithMembers = 0x02,
    ClassWithMembers = 0x03,
    SystemClassWithMembersAndTypes = 0x04,
    ClassWithMembersAndTypes = 0x05,
    BinaryObjectString = 0x06,
    BinaryArray = 0x07,
    MemberPrimitiveTyped = 0x08,
    MemberReference = 0x09,
    ObjectNull = 0x0A,
    MessageEnd = 0x0B,
    BinaryLibrary = 0x0C,
    ObjectNullMultiple256 = 0x0D,
    ObjectNullMultiple = 0x0E,
    ArraySinglePrimitive = 0x0F,
    ArraySingleObject = 0x10,
    ArraySingleString = 0x11,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

// How one member of a class is declared: its wire type plus the extra information that goes with
// it (the primitive type, or the class name and library of a class-typed member).
struct MemberType {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive and PrimitiveArray
    std::string className;                          // SystemClass and Class
    int32_t libraryId = 0;                          // Class

    bool operator==(const MemberType&) const = default;
};

struct ClassInfo {
    std::string name;
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;  // one per member, from the record or from the schema
    int32_t libraryId = 0;                // 0 for the core library's (System*) classes
    bool system = false;
    bool typed = true;  // false: the record carried no member types
};

// One member value or array element.
struct Value {
    enum class Kind : uint8_t {
        Null,
        NullRun,  // `count` nulls in a row (arrays only), kept compact so a tiny record for a
                  // huge run of nulls never turns into a huge allocation
        Primitive,
        Object,  // `object` is an index into Graph::objects
    };
    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::None;
    uint64_t bits = 0;  // the primitive's little-endian bits (Char: its code point;
                        // Decimal: an index into Graph::decimals)
    int32_t object = -1;
    uint32_t count = 0;  // NullRun

    static Value Null() { return Value{}; }
    static Value Int32(int32_t v)
    {
        Value r;
        r.kind = Kind::Primitive;
        r.primitive = PrimitiveType::Int32;
        r.bits = static_cast<uint32_t>(v);
        return r;
    }
    static Value Boolean(bool v)
    {
        Value r;
        r.kind = Kind::Primitive;
        r.primitive = PrimitiveType::Boolean;
        r.bits = v ? 1 : 0;
        return r;
    }
    static Value Ref(int32_t objectIndex)
    {
        Value r;
        r.kind = Kind::Object;
        r.object = objectIndex;
        return r;
    }
    bool IsNull() const { return kind == Kind::Null || kind == Kind::NullRun; }
    bool IsInt32() const { return kind == Kind::Primitive && primitive == PrimitiveType::Int32; }
    bool IsBoolean() const { return kind == Kind::Primitive && primitive == PrimitiveType::Boolean; }
    int32_t AsInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
    bool AsBoolean() const { return bits != 0; }
};

struct Object {
    enum class Kind : uint8_t { Class, String, Array, Boxed };
    Kind kind = Kind::Class;
    int32_t id = 0;
    size_t offset = 0;          // where its record starts, for error messages
    int32_t classIndex = -1;    // Class: index into Graph::classes
    std::vector<Value> values;  // Class: one per member; Array: the elements (null runs compact);
                                // Boxed: the one primitive
    std::string text;           // String
    // Array: its element type and shape.
    MemberType elementType;
    std::vector<int32_t> lengths;
    std::vector<int32_t> lowerBounds;
    uint8_t arrayShape = 0;  // BinaryArrayType: 0 single, 1 jagged, 2 rectangular, 3-5 with offsets

    // The number of elements an array declares (the product of its lengths).
    uint64_t Length() const
    {
        uint64_t n = 1;
        for (int32_t l : lengths)
            n *= static_cast<uint64_t>(l);
        return n;
    }
};

struct Library {
    int32_t id = 0;
    std::string name;
};

struct Graph {
    std::vector<Library> libraries;
    std::vector<ClassInfo> classes;
    std::vector<Object> objects;
    std::vector<std::string> decimals;  // the text of Decimal values, which have no fixed size
    int32_t root = -1;                  // index into objects

    const Object& Root() const { return objects[static_cast<size_t>(root)]; }
    const ClassInfo& ClassOf(const Object& o) const { return classes[static_cast<size_t>(o.classIndex)]; }
    const Object& At(const Value& v) const { return objects[static_cast<size_t>(v.object)]; }
    // The value of a class instance's member, or nullptr when the class has no such member.
    const Value* Member(const Object& o, const std::string& name) const
    {
        const ClassInfo& c = ClassOf(o);
        for (size_t i = 0; i < c.memberNames.size() && i < o.values.size(); ++i)
            if (c.memberNames[i] == name)
                return &o.values[i];
        return nullptr;
    }
};

// The size on the wire of a fixed-size primitive, 0 for Char and Decimal (variable) and for
// types that never appear as values.
inline size_t PrimitiveSize(PrimitiveType t)
{
    switch (t) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Double:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    default: return 0;
    }
}

}  // namespace nrbf
