// Writing and reading the bundle archive; see BundleFormat.h and README.md for the layout.
#include "platform/content/BundleFormat.h"

#include <array>
#include <cstring>
#include <set>

namespace {
// Built once, on the first call; C++ guarantees that concurrent first calls wait for the same
// initialisation.
const std::array<uint32_t, 256>& CrcTable()
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // One step per bit of the index, lowest bit first, as the reflected polynomial
            // requires. For n = 128 seven shifts bring the set bit down to 1 and the eighth step
            // yields t[128] = 0xEDB88320.
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Little-endian writers and a bounds-checked reader.
void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    // Low byte first whatever the machine's own order: 0x1234 is written as 34 12.
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void PutU64(std::vector<uint8_t>& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void PutString(std::vector<uint8_t>& out, const std::string& s)
{
    // The length prefix has 16 bits. Write refuses strings above maxNameLength (1024) before
    // calling this, so the cast loses nothing.
    PutU16(out, uint16_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// Reads forward through memory it does not own, so the buffer must outlive it. A failed read may
// already have consumed part of the value (U64 its low half, String its length), so callers give
// up at the first false instead of trying again.
class Cursor {
public:
    Cursor(const uint8_t* data, size_t size) : p(data), left(size) {}
    bool U8(uint8_t& v) { return Take(&v, 1); }
    bool U16(uint16_t& v)
    {
        uint8_t b[2];
        if (!Take(b, 2))
            return false;
        v = uint16_t(b[0] | (b[1] << 8));
        return true;
    }
    bool U32(uint32_t& v)
    {
        uint8_t b[4];
        if (!Take(b, 4))
            return false;
        // Each byte is widened to uint32_t before the shift; as a plain int, a top byte of 0x80 or
        // more would be shifted into the sign bit.
        v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }
    bool U64(uint64_t& v)
    {
        uint32_t lo = 0;
        uint32_t hi = 0;
        if (!U32(lo) || !U32(hi))
            return false;
        v = uint64_t(hi) << 32 | lo;
        return true;
    }
    bool String(std::string& s)
    {
        uint16_t n = 0;
        // The length comes from the file, so it is held against both the format's limit and the
        // bytes left before anything is copied.
        if (!U16(n) || n > BundleFormat::maxNameLength || n > left)
            return false;
        s.assign(reinterpret_cast<const char*>(p), n);
        p += n;
        left -= n;
        return true;
    }
    size_t remaining() const { return left; }

private:
    bool Take(void* out, size_t n)
    {
        // Compares sizes instead of advancing the pointer first, since a pointer past the end of
        // the buffer may not even be formed.
        if (n > left)
            return false;
        std::memcpy(out, p, n);
        p += n;
        left -= n;
        return true;
    }
    const uint8_t* p;
    size_t left;
};
}  // namespace

namespace BundleFormat {
// The inversions at both ends cancel between calls, so a CRC can be continued: Crc32(b, m,
// Crc32(a, n)) equals the CRC of a followed by b. Zero bytes return `crc` unchanged, and the text
// "123456789" gives 0xCBF43926.
uint32_t Crc32(const void* data, size_t size, uint32_t crc)
{
    const auto& table = CrcTable();
    const auto* bytes = static_cast<const uint8_t*>(data);
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

std::string_view KindName(EntryKind kind) { return kind == EntryKind::Scene ? "scene" : "asset"; }

// Builds the entry table first, because the header in front of it needs the table's size and
// checksum. Offsets count from the start of the data area, not of the file: entries of 5 and 3
// bytes get offsets 0 and 5, and the data size is 8.
Result<std::vector<uint8_t>> Write(const std::vector<Entry>& entries)
{
    if (entries.size() > maxEntries)
        return Error{"too many entries (" + std::to_string(entries.size()) + ")"};
    std::set<std::string> names;
    std::vector<uint8_t> table;
    uint64_t offset = 0;
    for (const Entry& e : entries) {
        if (e.name.empty() || e.name.size() > maxNameLength)
            return Error{"an entry name must have 1 to " + std::to_string(maxNameLength) + " bytes"};
        if (e.type.size() > maxNameLength)
            return Error{"the type of \"" + e.name + "\" is too long"};
        // insert reports false in `second` when the name was there already.
        if (!names.insert(e.name).second)
            return Error{"two entries are named \"" + e.name + "\""};
        PutString(table, e.name);
        table.push_back(uint8_t(e.kind));
        PutString(table, e.type);
        PutU64(table, offset);
        PutU64(table, e.data.size());
        PutU32(table, Crc32(e.data.data(), e.data.size()));
        offset += e.data.size();
    }
    // The header fields must add up to headerSize: 8 bytes of magic, four 32-bit numbers and one
    // 64-bit number make 8 + 16 + 8 = 32. ReadHeader takes them in this same order.
    std::vector<uint8_t> out(magic, magic + 8);
    PutU32(out, version);
    PutU32(out, uint32_t(entries.size()));
    // Fits in 32 bits: an entry takes at most 2 + 1024 + 1 + 2 + 1024 + 8 + 8 + 4 = 2073 bytes, so
    // 100000 entries stay near 207 million.
    PutU32(out, uint32_t(table.size()));
    PutU32(out, Crc32(table.data(), table.size()));
    PutU64(out, offset);
    out.insert(out.end(), table.begin(), table.end());
    // The same order as in the table loop, on which the offsets rely.
    for (const Entry& e : entries)
        out.insert(out.end(), e.data.begin(), e.data.end());
    return out;
}

Result<Header> ReadHeader(const uint8_t* bytes, size_t size)
{
    if (size < headerSize)
        return Error{"shorter than a bundle header (" + std::to_string(size) + " bytes)"};
    if (std::memcmp(bytes, magic, 8) != 0)
        return Error{"not a content bundle (wrong magic)"};
    Cursor c(bytes + 8, size - 8);
    uint32_t fileVersion = 0;
    Header h;
    if (!c.U32(fileVersion) || !c.U32(h.entryCount) || !c.U32(h.tableBytes) || !c.U32(h.tableCrc) || !c.U64(h.dataBytes))
        return Error{"truncated header"};
    // Tested for equality, so older versions are refused as well as newer ones.
    if (fileVersion != version)
        return Error{"bundle format version " + std::to_string(fileVersion) + " is not supported (this game reads " +
                     std::to_string(version) + ")"};
    if (h.entryCount > maxEntries)
        return Error{"implausible entry count " + std::to_string(h.entryCount)};
    return h;
}

Result<std::vector<Entry>> Read(const uint8_t* bytes, size_t size)
{
    Result<Header> header = ReadHeader(bytes, size);
    if (!header)
        return header.TakeError();
    const Header& h = *header;
    if (uint64_t(size) != h.FileSize())
        return Error{"the file has " + std::to_string(size) + " bytes, its header says " + std::to_string(h.FileSize())};
    const uint8_t* table = bytes + headerSize;
    // The table is checked before it is parsed, so accidental damage is reported as such and not
    // as some odd entry.
    if (Crc32(table, h.tableBytes) != h.tableCrc)
        return Error{"the entry table is damaged (checksum mismatch)"};
    const uint8_t* data = table + h.tableBytes;
    Cursor c(table, h.tableBytes);
    std::vector<Entry> entries;
    // ReadHeader has capped the count at maxEntries, which bounds this allocation.
    entries.reserve(h.entryCount);
    std::set<std::string> names;
    for (uint32_t i = 0; i < h.entryCount; ++i) {
        Entry e;
        uint8_t kind = 0;
        uint64_t offset = 0;
        uint64_t length = 0;
        uint32_t crc = 0;
        if (!c.String(e.name) || !c.U8(kind) || !c.String(e.type) || !c.U64(offset) || !c.U64(length) || !c.U32(crc))
            return Error{"entry " + std::to_string(i) + " is cut short in the table"};
        if (e.name.empty() || !names.insert(e.name).second)
            return Error{"entry " + std::to_string(i) + " has an empty or repeated name"};
        // Checked before the cast below. Scene is the highest kind, so a kind added after it has
        // to raise this bound.
        if (kind > uint8_t(EntryKind::Scene))
            return Error{"entry \"" + e.name + "\" has an unknown kind " + std::to_string(kind)};
        // The order matters: once offset is known not to exceed dataBytes, the subtraction cannot
        // wrap, whereas offset + length could overflow for large values.
        if (offset > h.dataBytes || length > h.dataBytes - offset)
            return Error{"entry \"" + e.name + "\" lies outside the data"};
        e.kind = EntryKind(kind);
        e.data.assign(data + offset, data + offset + length);
        if (Crc32(e.data.data(), e.data.size()) != crc)
            return Error{"entry \"" + e.name + "\" is damaged (checksum mismatch)"};
        entries.push_back(std::move(e));
    }
    // Catches an entry count smaller than what the table really holds, which the table's checksum
    // does not cover.
    if (c.remaining() != 0)
        return Error{"the entry table has " + std::to_string(c.remaining()) + " bytes left over"};
    return entries;
}
}  // namespace BundleFormat
