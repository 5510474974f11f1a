// Analytics lines, the stored device id, and what OpenURL agrees to open.
#include "platform/services/Analytics.h"
#include "platform/services/Device.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "tests/support/FreshDataFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {
// Device keeps state outside the fixture, so it is reset on both sides of a test. GoogleTest
// destroys the fixture's members after TearDown, so the folder still exists during the last reset.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override { Device::Reset(); }
    void TearDown() override { Device::Reset(); }
    support::FreshDataFolder dir;
};

TEST_F(ServicesTest, AnalyticsAppendsOneJsonObjectPerEvent)
{
    Analytics::CustomEvent("StartLevel", {{"level", std::string("103")}});
    Analytics::CustomEvent("CompleteLevel103", {{"twists", 4}, {"time", 12.5f}, {"ok", true}});
    Result<std::string> text = FileIO::ReadText(dir.File("analytics.jsonl"));
    ASSERT_TRUE(text);
    std::istringstream lines(*text);
    std::string line;
    std::vector<nlohmann::json> events;
    // Each line is parsed alone, so an object spread over several lines would make the parser
    // throw and fail the test.
    while (std::getline(lines, line))
        events.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "StartLevel");
    // The level was passed as text and must stay text, not become the number 103.
    EXPECT_EQ(events[0]["values"]["level"], "103");
    EXPECT_EQ(events[1]["values"]["twists"], 4);
    EXPECT_FLOAT_EQ(events[1]["values"]["time"].get<float>(), 12.5f);
}

TEST_F(ServicesTest, TheDeviceIdIsMadeOnceAndKept)
{
    const std::string id = Device::UniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    // Reset drops what is held in memory, so an equal id afterwards must have come from the
    // folder.
    Device::Reset();  // a restart
    EXPECT_EQ(Device::UniqueIdentifier(), id);
    ASSERT_TRUE(FileIO::WriteAtomically(dir.File("device-id"), std::string("!!")));
    Device::Reset();
    EXPECT_NE(Device::UniqueIdentifier(), id) << "an unreadable id is replaced";
}

TEST_F(ServicesTest, OpenUrlOpensOnlyWebAddresses)
{
    std::vector<std::string> opened;
    // The handler records addresses instead of opening them. It refers to a local vector, so it
    // must not be called after this test returns.
    Device::SetOpenUrlHandler([&opened](const std::string& url) { opened.push_back(url); });
    Device::OpenURL("https://example.org/privacy");
    Device::OpenURL("file:///etc/passwd");
    Device::OpenURL("--help");
    // Comparing the whole list also catches an extra call for the file address or the option-like
    // text.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/privacy"}));
}
}  // namespace
