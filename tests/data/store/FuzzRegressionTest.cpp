// Inputs the fuzzer once found troublesome (tests/data/store/fuzz-regressions/): each must read as a
// clear error or a record, never crash.
#include "data/store/GameSaveFormat.h"
#include "platform/storage/FileIO.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(FuzzRegression, StoredInputsGiveErrorsNotCrashes)
{
    const std::filesystem::path folder = std::filesystem::path(CUBEHOARD_SOURCE_DIR) / "tests/data/store/fuzz-regressions";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".bin")
            continue;
        Result<std::vector<uint8_t>> bytes = FileIO::ReadBytes(entry.path().string());
        ASSERT_TRUE(bytes.ok()) << bytes.error();
        Result<GameSave> save = GameSaveFormat::Read(*bytes);
        EXPECT_FALSE(save.ok()) << entry.path();
        ++count;
    }
    RecordProperty("inputs", count);
}

}  // namespace
