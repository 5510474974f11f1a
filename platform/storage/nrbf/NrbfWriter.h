// Writes [MS-NRBF] records one by one into a byte buffer. The caller decides the layout (which
// ids, which records, in which order); this class only gets each record's bytes right.
#pragma once
#include "platform/storage/nrbf/NrbfGraph.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nrbf {

class NrbfWriter {
public:
    void Header(int32_t rootId, int32_t headerId = -1);
    void Library(int32_t id, const std::string& name);
    // ClassWithMembersAndTypes (libraryId != 0) or SystemClassWithMembersAndTypes (libraryId 0).
    void ClassWithTypes(int32_t id, const std::string& name, const std::vector<std::string>& memberNames,
                        const std::vector<MemberType>& memberTypes, int32_t libraryId);
    // ClassWithMembers (libraryId != 0) or SystemClassWithMembers: no member types.
    void ClassWithoutTypes(int32_t id, const std::string& name, const std::vector<std::string>& memberNames, int32_t libraryId);
    void ClassWithId(int32_t id, int32_t metadataId);
    void String(int32_t id, const std::string& text);
    void Reference(int32_t id);
    void Null();
    // A run of nulls in an array: ObjectNull, ObjectNullMultiple256 or ObjectNullMultiple.
    void Nulls(uint32_t count);
    void MemberPrimitive(PrimitiveType type, uint64_t bits);
    // A single-dimension BinaryArray of `length` elements of the given type.
    void BinaryArray(int32_t id, int32_t length, const MemberType& elementType);
    void BinaryArray(int32_t id, uint8_t shape, const std::vector<int32_t>& lengths, const std::vector<int32_t>& lowerBounds,
                     const MemberType& elementType);
    void ArraySinglePrimitive(int32_t id, PrimitiveType type, const std::vector<uint64_t>& bits);
    void ArraySingleObject(int32_t id, int32_t length);
    void ArraySingleString(int32_t id, int32_t length);
    void MessageEnd();

    // Raw member values, as they follow a class record's header.
    void Int32(int32_t v);
    void Boolean(bool v);
    void Primitive(PrimitiveType type, uint64_t bits);
    void LengthPrefixed(const std::string& text);
    void Byte(uint8_t b) { bytes.push_back(b); }

    const std::vector<uint8_t>& Bytes() const { return bytes; }
    std::vector<uint8_t> Take() { return std::move(bytes); }

private:
    void MemberTypes(const std::vector<MemberType>& types);
    void AdditionalInfo(const MemberType& type);
    void ClassInfo(int32_t id, const std::string& name, const std::vector<std::string>& memberNames);

    std::vector<uint8_t> bytes;
};

}  // namespace nrbf
