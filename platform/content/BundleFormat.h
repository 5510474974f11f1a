// The content-bundle file format: a small archive of named entries (assets and scenes), each
// with its type, size and CRC-32, so a damaged or truncated file is refused as a whole instead
// of handing the game half an asset. The layout is written down in platform/content/README.md.
#pragma once
#include "platform/core/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace BundleFormat {
constexpr char magic[8] = {'C', 'H', 'B', 'U', 'N', 'D', 'L', 'E'};
constexpr uint32_t version = 1;
constexpr size_t headerSize = 32;
// Limits that keep a damaged header from asking for absurd allocations.
constexpr uint32_t maxEntries = 100000;
constexpr size_t maxNameLength = 1024;

enum class EntryKind : uint8_t { Asset = 0, Scene = 1 };

struct Entry {
    std::string name;
    EntryKind kind = EntryKind::Asset;
    // What the bytes are ("json", "level", "text", ...): the game picks the decoder by it.
    std::string type;
    std::vector<uint8_t> data;
};

// The CRC-32 of zlib and PNG (reflected, polynomial 0xEDB88320).
uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0);

// The whole file for `entries`, in their order. Names must be unique and non-empty.
Result<std::vector<uint8_t>> Write(const std::vector<Entry>& entries);

// The header's figures, checked for plausibility only.
struct Header {
    uint32_t entryCount = 0;
    uint32_t tableBytes = 0;
    uint32_t tableCrc = 0;
    uint64_t dataBytes = 0;
    uint64_t FileSize() const { return headerSize + tableBytes + dataBytes; }
};
Result<Header> ReadHeader(const uint8_t* bytes, size_t size);

// Reads a complete file, checking every size and checksum; the first fault is the error.
Result<std::vector<Entry>> Read(const uint8_t* bytes, size_t size);
inline Result<std::vector<Entry>> Read(const std::vector<uint8_t>& bytes) { return Read(bytes.data(), bytes.size()); }

std::string_view KindName(EntryKind kind);
}  // namespace BundleFormat
