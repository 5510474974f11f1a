// The bundle archive: what is written reads back exactly, and every kind of damage is refused
// with a reason instead of handing out wrong bytes.
#include "platform/content/BundleFormat.h"

#include <gtest/gtest.h>

namespace {
using BundleFormat::Entry;
using BundleFormat::EntryKind;

// Packs small entry lists with BundleFormat::Write and hands the bytes to BundleFormat::Read,
// comparing what returns with what went in. SampleEntries supplies the shared input: two assets
// and a scene, one asset with no data at all. The damage test writes that sample once, alters one
// copy per case and expects Read to fail with a matching reason.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<Entry> SampleEntries()
{
    return {
        {"astro2", EntryKind::Asset, "item", Bytes("{\"itemId\":\"astro2\"}")},
        {"101", EntryKind::Scene, "level", Bytes("{\"size\":3}")},
        {"empty", EntryKind::Asset, "text", {}},
    };
}

TEST(BundleFormat, Crc32MatchesTheStandardCheckValue)
{
    // The length of 9 leaves out the literal's terminating zero, which would change the checksum.
    EXPECT_EQ(BundleFormat::Crc32("123456789", 9), 0xCBF43926u);
    // With no input the initial value and the final inversion cancel out, giving 0.
    EXPECT_EQ(BundleFormat::Crc32("", 0), 0u);
}

TEST(BundleFormat, WrittenEntriesReadBackInOrderWithKindsAndTypes)
{
    const std::vector<Entry> entries = SampleEntries();
    Result<std::vector<uint8_t>> file = BundleFormat::Write(entries);
    ASSERT_TRUE(file) << file.error();
    Result<std::vector<Entry>> read = BundleFormat::Read(*file);
    ASSERT_TRUE(read) << read.error();
    ASSERT_EQ(read->size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ((*read)[i].name, entries[i].name);
        EXPECT_EQ((*read)[i].kind, entries[i].kind);
        EXPECT_EQ((*read)[i].type, entries[i].type);
        EXPECT_EQ((*read)[i].data, entries[i].data);
    }
}

TEST(BundleFormat, AnEmptyBundleIsJustTheHeader)
{
    Result<std::vector<uint8_t>> file = BundleFormat::Write({});
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), BundleFormat::headerSize);
    Result<std::vector<Entry>> read = BundleFormat::Read(*file);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->empty());
}

TEST(BundleFormat, WritingRefusesRepeatedAndEmptyNames)
{
    // The two entries differ in kind and still clash, so a name must be unique across assets and
    // scenes together.
    EXPECT_FALSE(BundleFormat::Write({{"a", EntryKind::Asset, "", {}}, {"a", EntryKind::Scene, "", {}}}));
    EXPECT_FALSE(BundleFormat::Write({{"", EntryKind::Asset, "", {}}}));
}

// One way to spoil a good file: apply edits the bytes in place, and reason is a fragment that the
// error text must contain.
struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
    const char* reason;
};

TEST(BundleFormat, DamagedFilesAreRefusedWithTheirFault)
{
    Result<std::vector<uint8_t>> good = BundleFormat::Write(SampleEntries());
    ASSERT_TRUE(good);
    // The sample's last entry has no data, so the file ends with the scene's 10 bytes and this
    // index falls among them.
    const size_t dataStart = good->size() - 5;  // inside the level scene's bytes
    const Damage cases[] = {
        {"empty file", [](auto& b) { b.clear(); }, "shorter than a bundle header"},
        {"wrong magic", [](auto& b) { b[0] = 'X'; }, "wrong magic"},
        {"newer version", [](auto& b) { b[8] = 9; }, "version 9"},
        {"truncated data", [](auto& b) { b.pop_back(); }, "its header says"},
        {"trailing bytes", [](auto& b) { b.push_back(0); }, "its header says"},
        {"flipped table byte", [](auto& b) { b[BundleFormat::headerSize + 1] ^= 0x20; }, "entry table is damaged"},
        {"flipped data byte", [dataStart](auto& b) { b[dataStart] ^= 0x01; }, "checksum mismatch"},
        {"huge entry count",
         [](auto& b) {
             // The sample's count of 3 becomes many millions, which must be reported as a bad
             // count rather than as a damaged table.
             b[12] = 0xFF;
             b[13] = 0xFF;
             b[14] = 0xFF;
         },
         "implausible entry count"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps one kind of damage from hiding the next.
        std::vector<uint8_t> bytes = *good;
        c.apply(bytes);
        Result<std::vector<Entry>> read = BundleFormat::Read(bytes);
        ASSERT_FALSE(read);
        EXPECT_NE(read.error().find(c.reason), std::string::npos) << read.error();
    }
}
}  // namespace
