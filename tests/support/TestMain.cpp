// The main of every test executable: each test process gets a fresh temporary data folder, so
// no test ever touches the player's real progress.
#include "platform/storage/DataFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace support {
namespace {
TempDir* processDir = nullptr;
}
const std::string& ProcessDataFolder() { return processDir->path(); }
}  // namespace support

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    support::TempDir dir;
    support::processDir = &dir;
    DataFolder::SetPath(dir.path() + "/data");
    return RUN_ALL_TESTS();
}
