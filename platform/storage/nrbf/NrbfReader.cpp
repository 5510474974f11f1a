// NrbfReader: one pass over the records with an explicit stack of objects being filled; member
// references are collected and resolved once the whole stream has been read, since most of them
// point forward.
#include "platform/storage/nrbf/NrbfReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

namespace nrbf {
namespace {

// Turns a byte stream into a Graph, or into an error naming the byte offset where parsing stopped.
// Run reads the header, then the records, then resolves references. A class or non-primitive array
// record creates its object and pushes a frame; Step then reads one value at a time for the top
// frame until it is full. Objects, classes and libraries are addressed by index, because the
// vectors holding them move as they grow. Ids from the stream become indices only in Resolve,
// after the last record. Each read returns false on failure, and that stops the whole parse.
constexpr int32_t ambiguousId = -1;

// Serves error messages only. A null result means the byte is no known record, which Unexpected
// words differently from a known record in the wrong place.
const char* RecordName(uint8_t type)
{
    switch (type) {
    case 0x00: return "stream header";
    case 0x01: return "ClassWithId";
    case 0x02: return "SystemClassWithMembers";
    case 0x03: return "ClassWithMembers";
    case 0x04: return "SystemClassWithMembersAndTypes";
    case 0x05: return "ClassWithMembersAndTypes";
    case 0x06: return "BinaryObjectString";
    case 0x07: return "BinaryArray";
    case 0x08: return "MemberPrimitiveTyped";
    case 0x09: return "MemberReference";
    case 0x0A: return "ObjectNull";
    case 0x0B: return "MessageEnd";
    case 0x0C: return "BinaryLibrary";
    case 0x0D: return "ObjectNullMultiple256";
    case 0x0E: return "ObjectNullMultiple";
    case 0x0F: return "ArraySinglePrimitive";
    case 0x10: return "ArraySingleObject";
    case 0x11: return "ArraySingleString";
    case 0x15: return "MethodCall";
    case 0x16: return "MethodReturn";
    default: return nullptr;
    }
}

// PrimitiveType has no entry for 4, and 0 is None, so neither can describe a value. Checking the
// raw byte first keeps the casts to PrimitiveType within the declared entries.
bool ValidValuePrimitive(uint8_t t) { return t >= 1 && t <= 16 && t != 4; }

// Good for one Run, which moves the graph out. The data pointer and the schema reference are
// borrowed, so both must stay alive until Run returns.
class Parser {
public:
    Parser(const uint8_t* data, size_t size, const MemberSchema& schema) : data(data), size(size), schema(schema) {}

    Result<Graph> Run()
    {
        // A guess from the size (real saves have an object every 20-30 bytes) saves the regrowth
        // that would move every object read so far; capped, so a large file cannot make it absurd.
        const size_t guess = std::min<size_t>(size / 16, 1u << 16);
        // A 160,000-byte stream reserves 10,000 entries; from 1 MiB upwards the cap of 65,536
        // applies, and the vectors grow normally past it.
        graph.objects.reserve(guess);
        objectsById.reserve(guess);
        fixups.reserve(guess);
        // The order matters: the header supplies rootId, and Resolve needs every object and
        // reference collected. The first step to fail skips the rest.
        if (!ReadHeader() || !ReadRecords() || !Resolve())
            return Error{error};
        // The graph is a member, so without the move the return would copy every object.
        return std::move(graph);
    }

private:
    // An object whose members or elements are still being read.
    struct Frame {
        int32_t object;
        // Counts the elements covered so far, not the entries in the object's values: a run of
        // nulls covers many elements with one entry.
        uint64_t next;
        uint64_t total;
    };
    // A MemberReference waiting for the end of the stream.
    struct Fixup {
        int32_t object;
        // Position in the object's values vector, which falls behind the element number once a run
        // of nulls has been stored.
        size_t valueIndex;
        int32_t id;
        size_t offset;
    };

    const uint8_t* data;
    size_t size;
    // Never exceeds size, because each read checks Left() before advancing. Left() relies on that,
    // since its unsigned subtraction would otherwise wrap to a huge number.
    size_t pos = 0;
    const MemberSchema& schema;
    Graph graph;
    std::string error;
    int32_t rootId = 0;
    // Ordered maps and a sorted index: ids come from the file, and a hash table keyed by them
    // could be driven into its worst case by a crafted one.
    std::vector<std::pair<int32_t, int32_t>> objectsById;  // (id, object index), sorted in Resolve
    // Maps the id of an object whose record spelled out its class to an index into graph.classes.
    // A later ClassWithId names that id to reuse the layout.
    std::map<int32_t, int32_t> metadataById;
    std::map<int32_t, size_t> librariesById;
    std::vector<std::pair<int32_t, size_t>> classLibraryUses;  // member types naming a library
    std::vector<Fixup> fixups;
    std::vector<Frame> stack;

    size_t Left() const { return size - pos; }

    // Returns false so that callers can fail and return in one statement. Only the first message
    // is kept.
    bool Fail(const std::string& what, size_t at)
    {
        if (error.empty())
            error = what + " at byte " + std::to_string(at);
        return false;
    }
    bool Truncated() { return Fail("stream ends early", pos); }

    bool ReadU8(uint8_t& out)
    {
        if (Left() < 1)
            return Truncated();
        out = data[pos++];
        return true;
    }
    // Puts the lowest byte first whatever the host's byte order: 2C 01 00 00 gives 0x12C, or 300.
    // Callers ask for at most 8 bytes, the width of the result. Nothing is sign-extended, so an
    // Int16 of -1 comes out as 0xFFFF.
    bool ReadBits(size_t n, uint64_t& out)
    {
        if (Left() < n)
            return Truncated();
        out = 0;
        for (size_t i = 0; i < n; ++i)
            out |= static_cast<uint64_t>(data[pos + i]) << (8 * i);
        pos += n;
        return true;
    }
    bool ReadI32(int32_t& out)
    {
        uint64_t bits = 0;
        if (!ReadBits(4, bits))
            return false;
        // Going through uint32_t keeps the bit pattern, so FF FF FF FF becomes -1.
        out = static_cast<int32_t>(static_cast<uint32_t>(bits));
        return true;
    }
    // Reads a count that must not be negative. minBytesEach is the least space one item takes in
    // the stream; 0 turns the size test off for counts that few bytes can legitimately back.
    bool ReadCount(int32_t& out, const char* what, size_t minBytesEach)
    {
        size_t at = pos;
        if (!ReadI32(out))
            return false;
        if (out < 0)
            return Fail(std::string("negative ") + what + " " + std::to_string(out), at);
        // Runs before the caller allocates: a member count of 1000 with 50 bytes left fails here
        // instead of sizing a vector. The product is taken in 64 bits so that it cannot wrap.
        if (minBytesEach > 0 && static_cast<uint64_t>(out) * minBytesEach > Left())
            return Fail(std::string(what) + " " + std::to_string(out) + " exceeds the " + std::to_string(Left()) + " bytes left",
                        at);
        return true;
    }
    // A LengthPrefixedString: a 7-bit encoded byte count of 1 to 5 bytes, then UTF-8.
    bool ReadString(std::string& out)
    {
        size_t at = pos;
        uint64_t length = 0;
        for (int i = 0;; ++i) {
            uint8_t b = 0;
            if (!ReadU8(b))
                return false;
            // Each byte adds seven bits, lowest group first: AC 02 gives 0x2C + (2 << 7) = 44 +
            // 256 = 300. A clear top bit marks the last byte.
            length |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0)
                break;
            if (i == 4)
                return Fail("string length prefix longer than 5 bytes", at);
        }
        // Five groups hold 35 bits, more than a 32-bit length allows, hence the 64-bit accumulator
        // and this range check.
        if (length > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return Fail("string length " + std::to_string(length) + " out of range", at);
        if (length > Left())
            return Fail("string length " + std::to_string(length) + " exceeds the " + std::to_string(Left()) + " bytes left", at);
        out.assign(reinterpret_cast<const char*>(data + pos), static_cast<size_t>(length));
        pos += static_cast<size_t>(length);
        return true;
    }

    bool ReadPrimitive(PrimitiveType type, Value& out)
    {
        out = Value{};
        out.kind = Value::Kind::Primitive;
        out.primitive = type;
        if (type == PrimitiveType::Decimal) {
            std::string text;
            if (!ReadString(text))
                return false;
            // The index is taken before the push, so the first decimal gets 0. The text lives in
            // graph.decimals because it does not fit into bits.
            out.bits = graph.decimals.size();
            graph.decimals.push_back(std::move(text));
            return true;
        }
        if (type == PrimitiveType::Char)
            return ReadUtf8Char(out.bits);
        size_t n = PrimitiveSize(type);
        // Type bytes from the stream are validated where they are read, but member types supplied
        // by the schema are not; a schema entry of None ends up here.
        if (n == 0)
            return Fail("invalid primitive type " + std::to_string(static_cast<int>(type)), pos);
        return ReadBits(n, out.bits);
    }
    bool ReadUtf8Char(uint64_t& out)
    {
        size_t at = pos;
        uint8_t b = 0;
        if (!ReadU8(b))
            return false;
        // The lead byte tells how many continuation bytes follow. 0x80 to 0xBF and 0xF8 upwards
        // cannot start a character and give -1.
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0)
            return Fail("invalid UTF-8 character", at);
        // The shift leaves just the payload bits of the lead byte: masks 0x1F, 0x0F and 0x07 for
        // one, two and three extra bytes. E2 82 AC starts as 2, becomes 130 after 82, then 8364,
        // which is U+20AC.
        uint64_t cp = extra == 0 ? b : (b & (0x3F >> extra));
        for (int i = 0; i < extra; ++i) {
            if (!ReadU8(b))
                return false;
            if ((b & 0xC0) != 0x80)
                return Fail("invalid UTF-8 character", at);
            cp = (cp << 6) | (b & 0x3F);
        }
        out = cp;
        return true;
    }

    // Reads 17 bytes: the record type and four 32-bit integers. The version starts at byte 9, the
    // offset used in its error. rootId is only stored here, as its object has not been read yet.
    bool ReadHeader()
    {
        uint8_t type = 0;
        if (!ReadU8(type))
            return false;
        if (type != 0x00)
            return Fail("not a BinaryFormatter stream (first record " + std::to_string(type) + ")", 0);
        int32_t headerId = 0, major = 0, minor = 0;
        if (!ReadI32(rootId) || !ReadI32(headerId) || !ReadI32(major) || !ReadI32(minor))
            return false;
        if (major != 1 || minor != 0)
            return Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor), 9);
        return true;
    }

    // Library records may stand between top-level records or in front of a member value or
    // element; they fill no slot themselves.
    bool ReadLibrary(size_t at)
    {
        Library lib;
        if (!ReadI32(lib.id) || !ReadString(lib.name))
            return false;
        if (librariesById.count(lib.id) != 0)
            return Fail("library id " + std::to_string(lib.id) + " defined twice", at);
        librariesById[lib.id] = graph.libraries.size();
        graph.libraries.push_back(std::move(lib));
        return true;
    }

    // Only appends, so ids cannot be looked up while records are being read. Duplicates come to
    // light in IndexIds.
    bool RegisterObject(int32_t id, int32_t index, size_t at)
    {
        if (id == 0)
            return Fail("object id 0", at);
        objectsById.emplace_back(id, index);
        return true;
    }

    // Sorts the id index; a positive id defined twice is an error, a repeated negative id (value
    // types, XsdString strings) is kept as ambiguous, so nothing may refer to it.
    bool IndexIds()
    {
        // Sorting pairs puts equal ids side by side with the lower object index first, so the
        // duplicate reported below is the object created later.
        std::sort(objectsById.begin(), objectsById.end());
        // Duplicates folded in place.
        size_t kept = 0;
        // Entries (-3,4), (-3,7), (5,2) become (-3,ambiguousId), (5,2). Writing in place works
        // because kept never passes i and the entry was copied first.
        for (size_t i = 0; i < objectsById.size(); ++i) {
            const auto entry = objectsById[i];
            if (kept > 0 && objectsById[kept - 1].first == entry.first) {
                if (entry.first > 0)
                    return Fail("object id " + std::to_string(entry.first) + " defined twice",
                                graph.objects[static_cast<size_t>(entry.second)].offset);
                objectsById[kept - 1].second = ambiguousId;
                continue;
            }
            objectsById[kept++] = entry;
        }
        objectsById.resize(kept);
        return true;
    }

    // The object index for an id; -2 when undefined, ambiguousId when defined more than once.
    int32_t FindObject(int32_t id) const
    {
        // Needs the order made by IndexIds. INT32_MIN sorts before any index, so the search lands
        // on the entry for this id whatever its index, even ambiguousId.
        auto it = std::lower_bound(objectsById.begin(), objectsById.end(), std::make_pair(id, INT32_MIN));
        if (it == objectsById.end() || it->first != id)
            return -2;
        return it->second;
    }

    // Adding an object may move all the others, so references into graph.objects do not survive
    // this call. Callers use the returned index, or back() straight afterwards.
    int32_t NewObject(Object::Kind kind, int32_t id, size_t at)
    {
        Object& o = graph.objects.emplace_back();
        o.kind = kind;
        o.id = id;
        o.offset = at;
        return static_cast<int32_t>(graph.objects.size() - 1);
    }

    bool ReadMemberTypes(ClassInfo& info, size_t at)
    {
        const size_t count = info.memberNames.size();
        // Each member needs at least its type byte, so this bounds the resize by the bytes that
        // are left.
        if (count > Left())
            return Truncated();
        info.memberTypes.resize(count);
        for (size_t i = 0; i < count; ++i) {
            uint8_t bt = 0;
            if (!ReadU8(bt))
                return false;
            if (bt > 7)
                return Fail("invalid member type " + std::to_string(bt) + " of member " + info.memberNames[i], at);
            info.memberTypes[i].binaryType = static_cast<BinaryType>(bt);
        }
        // A second pass is needed because the stream lists the type bytes of all members first and
        // the extra information after them.
        for (MemberType& mt : info.memberTypes)
            if (!ReadAdditionalInfo(mt, at))
                return false;
        return true;
    }

    bool ReadAdditionalInfo(MemberType& mt, size_t at)
    {
        switch (mt.binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: {
            uint8_t p = 0;
            if (!ReadU8(p))
                return false;
            if (!ValidValuePrimitive(p))
                return Fail("invalid primitive type " + std::to_string(p), at);
            mt.primitive = static_cast<PrimitiveType>(p);
            return true;
        }
        case BinaryType::SystemClass: return ReadString(mt.className);
        case BinaryType::Class:
            if (!ReadString(mt.className) || !ReadI32(mt.libraryId))
                return false;
            // The library may be defined later in the stream, so the check waits for Resolve. The
            // offset is kept for its message.
            classLibraryUses.emplace_back(mt.libraryId, at);
            return true;
        // The remaining types, such as String and Object, carry no extra bytes.
        default: return true;
        }
    }

    // Class records of every form. Pushes a frame for the member values.
    bool ReadClass(uint8_t type, size_t at, int32_t& objectIndex)
    {
        int32_t id = 0;
        int32_t classIndex = -1;
        // This form holds two ids and no layout; the layout comes from an earlier record, which
        // must already have been read.
        if (type == 0x01) {
            int32_t metadataId = 0;
            if (!ReadI32(id) || !ReadI32(metadataId))
                return false;
            auto it = metadataById.find(metadataId);
            if (it == metadataById.end())
                return Fail("ClassWithId refers to unknown class metadata " + std::to_string(metadataId), at);
            classIndex = it->second;
        } else {
            ClassInfo info;
            info.system = type == 0x02 || type == 0x04;
            info.typed = type == 0x04 || type == 0x05;
            int32_t count = 0;
            // A name takes at least its one length byte, hence the minimum of 1 per member.
            if (!ReadI32(id) || !ReadString(info.name) || !ReadCount(count, "member count", 1))
                return false;
            info.memberNames.resize(static_cast<size_t>(count));
            for (std::string& name : info.memberNames)
                if (!ReadString(name))
                    return false;
            if (info.typed && !ReadMemberTypes(info, at))
                return false;
            if (!info.system) {
                if (!ReadI32(info.libraryId))
                    return false;
                // Unlike the libraries named by member types, a class's own library must be
                // defined before the class record.
                if (librariesById.count(info.libraryId) == 0)
                    return Fail("class " + info.name + " names undefined library " + std::to_string(info.libraryId), at);
            }
            if (!info.typed) {
                std::optional<std::vector<MemberType>> types;
                if (schema)
                    types = schema(info.name, info.memberNames);
                // Step indexes memberTypes by member position, so a schema answer of another size
                // is rejected just like no answer.
                if (!types || types->size() != info.memberNames.size())
                    return Fail("no member types known for class " + info.name, at);
                info.memberTypes = std::move(*types);
            }
            graph.classes.push_back(std::move(info));
            classIndex = static_cast<int32_t>(graph.classes.size() - 1);
            // The id of this object doubles as the id of its class layout for later ClassWithId
            // records.
            metadataById[id] = classIndex;
        }
        objectIndex = NewObject(Object::Kind::Class, id, at);
        graph.objects.back().classIndex = classIndex;
        if (!RegisterObject(id, objectIndex, at))
            return false;
        const size_t members = graph.classes[static_cast<size_t>(classIndex)].memberNames.size();
        // Reserve only a little: nested instances of a class with many members would otherwise
        // reserve far more than the bytes that back them.
        graph.objects.back().values.reserve(std::min<size_t>(members, 32));
        return Push(objectIndex, members, at);
    }

    // An object with nothing to fill gets no frame and is complete at once. The depth limit bounds
    // the stack, which grows by one frame per level of nesting.
    bool Push(int32_t objectIndex, uint64_t total, size_t at)
    {
        if (total == 0)
            return true;
        if (stack.size() >= NrbfReader::maxDepth)
            return Fail("records nested deeper than " + std::to_string(NrbfReader::maxDepth), at);
        stack.push_back(Frame{objectIndex, 0, total});
        return true;
    }

    // Reads `count` primitives of one type straight into an array.
    bool ReadPrimitiveElements(int32_t objectIndex, PrimitiveType type, int32_t count, size_t at)
    {
        if (!ValidValuePrimitive(static_cast<uint8_t>(type)))
            return Fail("invalid primitive type " + std::to_string(static_cast<int>(type)), at);
        size_t each = PrimitiveSize(type);
        if (each == 0)
            each = 1;  // Char and Decimal take at least one byte each
        // Checked before the resize, so the number of Value slots allocated never exceeds the
        // bytes left in the stream.
        if (static_cast<uint64_t>(count) * each > Left())
            return Fail("array of " + std::to_string(count) + " elements exceeds the " + std::to_string(Left()) + " bytes left",
                        at);
        // The reference stays valid during the loop because ReadPrimitive adds to graph.decimals
        // but never to graph.objects.
        std::vector<Value>& values = graph.objects[static_cast<size_t>(objectIndex)].values;
        values.resize(static_cast<size_t>(count));
        for (Value& v : values)
            if (!ReadPrimitive(type, v))
                return false;
        return true;
    }

    bool ReadArray(uint8_t type, size_t at, int32_t& objectIndex)
    {
        int32_t id = 0;
        MemberType element;
        std::vector<int32_t> lengths;
        std::vector<int32_t> lowerBounds;
        uint8_t shape = 0;
        if (type == 0x07) {
            int32_t rank = 0;
            if (!ReadI32(id) || !ReadU8(shape))
                return false;
            if (shape > 5)
                return Fail("invalid array shape " + std::to_string(shape), at);
            if (!ReadCount(rank, "array rank", 4))
                return false;
            if (rank < 1 || rank > 32)
                return Fail("invalid array rank " + std::to_string(rank), at);
            lengths.resize(static_cast<size_t>(rank));
            // No minimum size per element here: a single five-byte ObjectNullMultiple record can
            // fill an array of a million nulls.
            for (int32_t& l : lengths)
                if (!ReadCount(l, "array length", 0))
                    return false;
            // Only these shapes store lower bounds, one per dimension. They are signed, so
            // negative values are accepted.
            if (shape >= 3) {
                if (static_cast<uint64_t>(rank) * 4 > Left())
                    return Truncated();
                lowerBounds.resize(static_cast<size_t>(rank));
                for (int32_t& b : lowerBounds)
                    if (!ReadI32(b))
                        return false;
            }
            uint8_t bt = 0;
            if (!ReadU8(bt))
                return false;
            if (bt > 7)
                return Fail("invalid array element type " + std::to_string(bt), at);
            element.binaryType = static_cast<BinaryType>(bt);
            if (!ReadAdditionalInfo(element, at))
                return false;
        } else {
            int32_t length = 0;
            if (!ReadI32(id) || !ReadCount(length, "array length", 0))
                return false;
            lengths.push_back(length);
            if (type == 0x0F) {
                uint8_t p = 0;
                if (!ReadU8(p))
                    return false;
                if (!ValidValuePrimitive(p))
                    return Fail("invalid primitive type " + std::to_string(p), at);
                element.binaryType = BinaryType::Primitive;
                element.primitive = static_cast<PrimitiveType>(p);
            } else {
                element.binaryType = type == 0x11 ? BinaryType::String : BinaryType::Object;
            }
        }
        // Testing after each factor keeps the product far from 64-bit overflow, as both sides stay
        // below 2^31. Lengths 65536 and 65536 fail at the second step with 2^32. A zero length
        // makes the total 0.
        uint64_t total = 1;
        for (int32_t l : lengths) {
            total *= static_cast<uint64_t>(l);
            if (total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
                return Fail("array of more than 2^31 elements", at);
        }
        objectIndex = NewObject(Object::Kind::Array, id, at);
        {
            Object& o = graph.objects.back();
            // Copied rather than moved, because element is still consulted below to choose how the
            // contents are read.
            o.elementType = element;
            o.lengths = std::move(lengths);
            o.lowerBounds = std::move(lowerBounds);
            o.arrayShape = shape;
        }
        if (!RegisterObject(id, objectIndex, at))
            return false;
        // Primitive elements are packed without record headers, so they are read right here. Other
        // elements are records of their own and are left to Step through a frame.
        if (element.binaryType == BinaryType::Primitive)
            return ReadPrimitiveElements(objectIndex, element.primitive, static_cast<int32_t>(total), at);
        return Push(objectIndex, total, at);
    }

    // Any record that defines an object (at top level, inline as a member, or as an element).
    bool ReadObjectRecord(uint8_t type, size_t at, int32_t& objectIndex)
    {
        // A string is complete on return. A class, or an array of non-primitives, has only its
        // shell so far; its values follow in the stream and are read by later steps.
        switch (type) {
        case 0x01:
        case 0x02:
        case 0x03:
        case 0x04:
        case 0x05: return ReadClass(type, at, objectIndex);
        case 0x06: {
            int32_t id = 0;
            std::string text;
            if (!ReadI32(id) || !ReadString(text))
                return false;
            objectIndex = NewObject(Object::Kind::String, id, at);
            graph.objects.back().text = std::move(text);
            return RegisterObject(id, objectIndex, at);
        }
        case 0x07:
        case 0x0F:
        case 0x10:
        case 0x11: return ReadArray(type, at, objectIndex);
        default: return Unexpected(type, at);
        }
    }

    bool Unexpected(uint8_t type, size_t at)
    {
        const char* name = RecordName(type);
        if (name == nullptr)
            return Fail("unknown record type " + std::to_string(type), at);
        return Fail(std::string("unexpected ") + name + " record", at);
    }

    // The next member value or array element that is a record. A frame pushed for an inline
    // object goes on top of the stack after the value has been stored in its parent.
    bool ReadValueRecord(const Frame& parent, bool inArray, Value& out)
    {
        // Loops only to skip past library records; any other record yields the value or fails.
        for (;;) {
            size_t at = pos;
            uint8_t type = 0;
            if (!ReadU8(type))
                return false;
            switch (type) {
            case 0x0C:
                if (!ReadLibrary(at))
                    return false;
                continue;
            case 0x0A: out = Value::Null(); return true;
            case 0x0D:
            case 0x0E: {
                uint32_t count = 0;
                if (type == 0x0D) {
                    uint8_t c = 0;
                    if (!ReadU8(c))
                        return false;
                    count = c;
                } else {
                    int32_t c = 0;
                    if (!ReadI32(c))
                        return false;
                    if (c < 0)
                        return Fail("negative null count " + std::to_string(c), at);
                    count = static_cast<uint32_t>(c);
                }
                if (!inArray)
                    return Fail("run of nulls outside an array", at);
                if (count == 0)
                    return Fail("run of zero nulls", at);
                // Step calls this only while next is below total, so the subtraction cannot wrap.
                // With 7 of 10 elements filled, a run of 4 fails and a run of 3 completes the
                // array.
                if (count > parent.total - parent.next)
                    return Fail("run of " + std::to_string(count) + " nulls overruns the array (" +
                                    std::to_string(parent.total - parent.next) + " elements left)",
                                at);
                out = Value::Null();
                out.kind = Value::Kind::NullRun;
                out.count = count;
                return true;
            }
            case 0x09: {
                int32_t id = 0;
                if (!ReadI32(id))
                    return false;
                out = Value::Null();
                // The object index stays -1 until Resolve fills it in; Step recognises an
                // unresolved reference by that negative index.
                out.kind = Value::Kind::Object;
                fixups.push_back(Fixup{parent.object, 0, id, at});  // valueIndex set by the caller
                return true;
            }
            case 0x08: {
                uint8_t p = 0;
                if (!ReadU8(p))
                    return false;
                if (!ValidValuePrimitive(p))
                    return Fail("invalid primitive type " + std::to_string(p), at);
                // The primitive goes straight into the slot, without an entry in graph.objects.
                return ReadPrimitive(static_cast<PrimitiveType>(p), out);
            }
            default: {
                int32_t objectIndex = -1;
                if (!ReadObjectRecord(type, at, objectIndex))
                    return false;
                // An inline object already has its index, so unlike a MemberReference it needs no
                // fixup.
                out = Value::Ref(objectIndex);
                return true;
            }
            }
        }
    }

    // Reads one value for the frame on top of the stack.
    bool Step()
    {
        // Copied, since reading the value may push onto the stack and move the frames.
        const Frame frame = stack.back();
        // A full frame is removed only when it is back on top, so the parent of an unfinished last
        // child stays below it until the child is done.
        if (frame.next >= frame.total) {
            stack.pop_back();
            return true;
        }
        const size_t parentIndex = static_cast<size_t>(frame.object);
        const Object::Kind kind = graph.objects[parentIndex].kind;
        // Only the kind and primitive are needed: copying the whole type would copy its name.
        const MemberType& declared =
            kind == Object::Kind::Class
                ? graph.classes[static_cast<size_t>(graph.objects[parentIndex].classIndex)].memberTypes[frame.next]
                : graph.objects[parentIndex].elementType;
        // These copies are also what stays usable after the read: an inline record may grow
        // graph.classes or graph.objects and leave declared dangling.
        const BinaryType binaryType = declared.binaryType;
        const PrimitiveType primitive = declared.primitive;

        // Reading an inline record may push its own frame; take it off, store the value,
        // advance this frame, then put the child back on top.
        const size_t depthBefore = stack.size();
        const size_t fixupsBefore = fixups.size();
        Value value;
        // Only primitive members of a class are stored bare. Arrays of primitives never get a
        // frame, so whatever else arrives here begins with a record type byte.
        if (binaryType == BinaryType::Primitive && kind == Object::Kind::Class) {
            if (!ReadPrimitive(primitive, value))
                return false;
        } else if (!ReadValueRecord(frame, kind == Object::Kind::Array, value)) {
            return false;
        }
        // Fetched only after the read, which may have moved graph.objects.
        std::vector<Value>& values = graph.objects[parentIndex].values;
        // A step adds at most one fixup, because an inline object's own values are read in later
        // steps. The size before the push is the position the reference is about to take.
        if (fixups.size() > fixupsBefore && value.kind == Value::Kind::Object && value.object < 0)
            fixups.back().valueIndex = values.size();
        values.push_back(std::move(value));
        // The parent keeps its place even when a child now lies above it: with a depth of 2 before
        // the read, it is at index 1 and the child at index 2.
        Frame& self = stack[depthBefore - 1];
        // A run of 5 nulls moves next from 0 to 5 while values grows by one entry.
        self.next += values.back().kind == Value::Kind::NullRun ? values.back().count : 1;
        return true;
    }

    bool ReadRecords()
    {
        for (;;) {
            // While a frame is open, the next bytes belong to its object, so top-level records are
            // considered only once the stack is empty.
            if (!stack.empty()) {
                if (!Step())
                    return false;
                continue;
            }
            size_t at = pos;
            uint8_t type = 0;
            if (!ReadU8(type))
                return false;
            // The end marker counts only here, between complete objects; in place of a value it
            // fails as an unexpected record. Bytes after it are not read.
            if (type == 0x0B)
                return true;
            if (type == 0x0C) {
                if (!ReadLibrary(at))
                    return false;
                continue;
            }
            // The index is not needed here: top-level objects are found by id, through references
            // or as the root.
            int32_t objectIndex = -1;
            if (!ReadObjectRecord(type, at, objectIndex))
                return false;
        }
    }

    bool Resolve()
    {
        for (const auto& [libraryId, at] : classLibraryUses)
            if (librariesById.count(libraryId) == 0)
                return Fail("member type names undefined library " + std::to_string(libraryId), at);
        // Must come before the first FindObject, which searches the sorted index.
        if (!IndexIds())
            return false;
        for (const Fixup& f : fixups) {
            int32_t index = FindObject(f.id);
            if (index == -2)
                return Fail("reference to undefined object " + std::to_string(f.id), f.offset);
            if (index == ambiguousId)
                return Fail("reference to object id " + std::to_string(f.id) + " defined more than once", f.offset);
            // Both stored positions still hold, as objects and values are only ever appended to.
            graph.objects[static_cast<size_t>(f.object)].values[f.valueIndex].object = index;
        }
        int32_t root = FindObject(rootId);
        // Undefined and ambiguous ids are both negative, so one test covers them. The offset 1 is
        // where the header stores the root id.
        if (root < 0)
            return Fail("root object " + std::to_string(rootId) + " not in the stream", 1);
        graph.root = root;
        return true;
    }
};

}  // namespace

Result<Graph> NrbfReader::Read(const uint8_t* data, size_t size, const MemberSchema& schema)
{
    // A fresh parser per call means nothing carries over between reads. The graph holds its own
    // copies of all text, so the caller may release the data afterwards.
    Parser parser(data, size, schema);
    return parser.Run();
}

}  // namespace nrbf
