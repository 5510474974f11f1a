// The main of every test executable: each test process gets a fresh temporary data folder, so
// no test ever touches the player's real progress, and the game's random source starts from a
// fixed seed, so a test that meets a random device (a laser's blink, a random lava draw, an idle
// animation) sees the same draws on every run and a failure can be run again. Tests that want
// several draws seed it themselves; CUBEHOARD_TEST_SEED picks another start.
#include "platform/core/Random.h"
#include "platform/storage/DataFolder.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <cstdlib>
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
    const char* seed = std::getenv("CUBEHOARD_TEST_SEED");
    Random::InitState(seed != nullptr ? static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)) : 1u);
    return RUN_ALL_TESTS();
}
