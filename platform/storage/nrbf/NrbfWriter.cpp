// NrbfWriter: little-endian fields and 7-bit length prefixes, record by record.
#include "platform/storage/nrbf/NrbfWriter.h"

namespace nrbf {

// Appends records to one growing byte buffer, building each from a few small field writers:
// little-endian integers, length-prefixed strings and raw primitive values. A record method writes
// its type byte and then its fields in the order the format fixes; the class records share helpers
// for names and member types. Ids and counts go out as given. A class record, or an array record
// that only announces its length, must therefore be followed by exactly that many values, written
// by the caller.
void NrbfWriter::Int32(int32_t v)
{
    // Unsigned, so the shifts work on the plain two's complement bits: -1 gives FF FF FF FF, and 1
    // gives 01 00 00 00.
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void NrbfWriter::Boolean(bool v) { bytes.push_back(v ? 1 : 0); }

void NrbfWriter::Primitive(PrimitiveType type, uint64_t bits)
{
    size_t n = PrimitiveSize(type);
    if (type == PrimitiveType::Char) {
        // The bits hold a code point; the stream holds its UTF-8 bytes.
        auto cp = static_cast<uint32_t>(bits);
        // The leading byte tells a reader how many bytes follow, each carrying six bits. For
        // example 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
        if (cp < 0x80) {
            bytes.push_back(static_cast<uint8_t>(cp));
        } else if (cp < 0x800) {
            bytes.push_back(static_cast<uint8_t>(0xC0 | (cp >> 6)));
            bytes.push_back(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            bytes.push_back(static_cast<uint8_t>(0xE0 | (cp >> 12)));
            bytes.push_back(static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
            bytes.push_back(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
        } else {
            bytes.push_back(static_cast<uint8_t>(0xF0 | (cp >> 18)));
            bytes.push_back(static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3F)));
            bytes.push_back(static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
            bytes.push_back(static_cast<uint8_t>(0x80 | (cp & 0x3F)));
        }
        return;
    }
    // Only the low n bytes go out, lowest first, so a floating-point value has to arrive here as
    // its bit pattern, not as a converted number.
    for (size_t i = 0; i < n; ++i)
        bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

void NrbfWriter::LengthPrefixed(const std::string& text)
{
    auto length = static_cast<uint32_t>(text.size());
    // Seven bits per byte, low group first, with the top bit set while more follow: a length of
    // 300 gives AC 02. The test comes last so that an empty string still writes its one zero byte.
    // The length counts bytes, not characters.
    do {
        uint8_t b = length & 0x7F;
        length >>= 7;
        if (length != 0)
            b |= 0x80;
        bytes.push_back(b);
    } while (length != 0);
    bytes.insert(bytes.end(), text.begin(), text.end());
}

void NrbfWriter::Header(int32_t rootId, int32_t headerId)
{
    Byte(0x00);
    Int32(rootId);
    Int32(headerId);
    // The format version, major 1 and minor 0.
    Int32(1);
    Int32(0);
}

void NrbfWriter::Library(int32_t id, const std::string& name)
{
    Byte(0x0C);
    Int32(id);
    LengthPrefixed(name);
}

void NrbfWriter::ClassInfo(int32_t id, const std::string& name, const std::vector<std::string>& memberNames)
{
    Int32(id);
    LengthPrefixed(name);
    Int32(static_cast<int32_t>(memberNames.size()));
    for (const std::string& m : memberNames)
        LengthPrefixed(m);
}

void NrbfWriter::AdditionalInfo(const MemberType& type)
{
    // Only these kinds carry extra data. The others write nothing, and a reader expects nothing
    // for them.
    switch (type.binaryType) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray: Byte(static_cast<uint8_t>(type.primitive)); break;
    case BinaryType::SystemClass: LengthPrefixed(type.className); break;
    case BinaryType::Class:
        LengthPrefixed(type.className);
        Int32(type.libraryId);
        break;
    default: break;
    }
}

void NrbfWriter::MemberTypes(const std::vector<MemberType>& types)
{
    // Two passes, because the format puts all type bytes before the first extra info. An Int32
    // member followed by a string member gives two type bytes, then one primitive code;
    // interleaving them would shift every later field.
    for (const MemberType& t : types)
        Byte(static_cast<uint8_t>(t.binaryType));
    for (const MemberType& t : types)
        AdditionalInfo(t);
}

void NrbfWriter::ClassWithTypes(int32_t id, const std::string& name, const std::vector<std::string>& memberNames,
                                const std::vector<MemberType>& memberTypes, int32_t libraryId)
{
    // Library id 0 marks a system class, which has its own record type and no trailing library id.
    // Both tests on libraryId must agree, or the reader misplaces the first member value.
    Byte(libraryId != 0 ? 0x05 : 0x04);
    ClassInfo(id, name, memberNames);
    MemberTypes(memberTypes);
    if (libraryId != 0)
        Int32(libraryId);
}

void NrbfWriter::ClassWithoutTypes(int32_t id, const std::string& name, const std::vector<std::string>& memberNames,
                                   int32_t libraryId)
{
    Byte(libraryId != 0 ? 0x03 : 0x02);
    ClassInfo(id, name, memberNames);
    if (libraryId != 0)
        Int32(libraryId);
}

void NrbfWriter::ClassWithId(int32_t id, int32_t metadataId)
{
    // Takes its class name and member layout from the earlier class record whose object id is
    // metadataId, so the member values follow at once.
    Byte(0x01);
    Int32(id);
    Int32(metadataId);
}

void NrbfWriter::String(int32_t id, const std::string& text)
{
    Byte(0x06);
    Int32(id);
    LengthPrefixed(text);
}

void NrbfWriter::Reference(int32_t id)
{
    Byte(0x09);
    Int32(id);
}

void NrbfWriter::Null() { Byte(0x0A); }

void NrbfWriter::Nulls(uint32_t count)
{
    // An empty run writes no record at all.
    if (count == 0)
        return;
    if (count == 1) {
        Null();
    } else if (count < 256) {
        // The short form holds its count in one byte, so it ends at 255; a run of 256 takes the
        // four-byte form below.
        Byte(0x0D);
        Byte(static_cast<uint8_t>(count));
    } else {
        Byte(0x0E);
        Int32(static_cast<int32_t>(count));
    }
}

void NrbfWriter::MemberPrimitive(PrimitiveType type, uint64_t bits)
{
    Byte(0x08);
    Byte(static_cast<uint8_t>(type));
    Primitive(type, bits);
}

void NrbfWriter::BinaryArray(int32_t id, int32_t length, const MemberType& elementType)
{
    // Shape 0 is a plain single-dimension array: rank 1 and no lower bounds.
    BinaryArray(id, 0, {length}, {}, elementType);
}

void NrbfWriter::BinaryArray(int32_t id, uint8_t shape, const std::vector<int32_t>& lengths,
                             const std::vector<int32_t>& lowerBounds, const MemberType& elementType)
{
    Byte(0x07);
    Int32(id);
    Byte(shape);
    // The rank is the number of lengths, and a reader uses it to know how many lengths, and bounds
    // if present, to read.
    Int32(static_cast<int32_t>(lengths.size()));
    for (int32_t l : lengths)
        Int32(l);
    // Shapes from 3 up are the ones with lower bounds, one per dimension. For smaller shapes the
    // passed bounds are ignored.
    if (shape >= 3)
        for (int32_t b : lowerBounds)
            Int32(b);
    Byte(static_cast<uint8_t>(elementType.binaryType));
    AdditionalInfo(elementType);
}

void NrbfWriter::ArraySinglePrimitive(int32_t id, PrimitiveType type, const std::vector<uint64_t>& bits)
{
    Byte(0x0F);
    Int32(id);
    Int32(static_cast<int32_t>(bits.size()));
    Byte(static_cast<uint8_t>(type));
    // The element type is named once above, so the values follow bare, without the record and type
    // bytes that MemberPrimitive puts before each value.
    for (uint64_t b : bits)
        Primitive(type, b);
}

void NrbfWriter::ArraySingleObject(int32_t id, int32_t length)
{
    // Header only: the elements follow as records of their own, where one Nulls run can stand for
    // several elements.
    Byte(0x10);
    Int32(id);
    Int32(length);
}

void NrbfWriter::ArraySingleString(int32_t id, int32_t length)
{
    Byte(0x11);
    Int32(id);
    Int32(length);
}

void NrbfWriter::MessageEnd() { Byte(0x0B); }

}  // namespace nrbf
