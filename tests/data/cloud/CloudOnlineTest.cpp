// The store's online side over the real cloud classes, without a server: pictures go to the
// shared cache (and its 60-picture rule holds through the store), best entries answer at once
// offline, and the store's reset forgets the login, the friends' list and the pictures.
#include "data/cloud/CloudOnline.h"
#include "data/cloud/FriendsPlacement.h"
#include "data/cloud/PictureCache.h"
#include "data/cloud/PlayFabLogin.h"
#include "data/store/SaveManager.h"
#include "platform/cloud/PlayFabClientAPI.h"

#include <gtest/gtest.h>

namespace {

// Runs the store's static calls with a real CloudOnline installed, then reads the effects back
// from PictureCache, PlayFabLogin and SaveManager. That state is static and outlives a test, so it
// is reset on both sides of each one.
class CloudOnlineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SaveManager::Reset();
        PictureCache::Reset();
        SaveManager::SetOnline(std::make_unique<CloudOnline>());
    }
    void TearDown() override
    {
        // Reset runs while CloudOnline is still installed, because its reset also clears the login
        // and the pictures, as the last test checks.
        SaveManager::Reset();
        SaveManager::SetOnline(nullptr);
    }
    static PictureTexture Picture() { return std::make_shared<const UITexture>(); }
};

TEST_F(CloudOnlineTest, PicturesGoToTheSharedCacheWhichEmptiesAtSixty)
{
    EXPECT_EQ(SaveManager::GetPlayerImageFromCache("u0"), nullptr);  // starts the 12 hours
    const PictureTexture first = Picture();
    SaveManager::AddImageToCache("u0", first);
    EXPECT_EQ(PictureCache::GetPlayerImageFromCache("u0"), first) << "one cache for the store and the screens";
    // "u0" is already stored, so "u1" to "u59" bring the count to exactly 60.
    for (int i = 1; i < PictureCache::maxPictures; ++i)
        SaveManager::AddImageToCache("u" + std::to_string(i), Picture());
    EXPECT_EQ(PictureCache::Count(), 60u);
    // The lookup does the emptying, not the 60th add: the count was still 60 just before, and even
    // a stored key now gives null.
    EXPECT_EQ(SaveManager::GetPlayerImageFromCache("u0"), nullptr) << "the 60th picture empties the cache first";
    EXPECT_EQ(PictureCache::Count(), 0u);
}

TEST_F(CloudOnlineTest, WithoutASessionBestEntriesAnswerAtOnceAndFriendsAreNotAsked)
{
    ASSERT_FALSE(PlayFab::PlayFabClientAPI::IsClientLoggedIn());
    int answers = 0;
    // The callback counts into a local, and the count is checked right after the two calls, so a
    // late answer would fail the test.
    auto none = [&answers](const SaveManagerOnline::BestEntry& entry) {
        EXPECT_FALSE(entry.has_value());
        ++answers;
    };
    SaveManager::GetBestResultAtLevel(203, none);
    SaveManager::GetBestResultAtLevelFriend(203, none);
    EXPECT_EQ(answers, 2);
    SaveManager::UpdateFriendPlacementList();
    EXPECT_EQ(SaveManager::nextUpdateTimeFriends, std::chrono::system_clock::time_point::min())
        << "no request, so no ten-minute wait either";
    EXPECT_EQ(SaveManager::FriendsPlacementList(), nullptr);
}

TEST_F(CloudOnlineTest, TheStoresResetForgetsTheLoginTheFriendsAndThePictures)
{
    PlayFabLogin::ForceRelogin(true);
    SaveManager::GetPlayerImageFromCache("u");
    SaveManager::AddImageToCache("u", Picture());
    ASSERT_EQ(PictureCache::Count(), 1u);
    SaveManager::Reset();
    // Called without an argument, ForceRelogin reads the flag set to true above.
    EXPECT_FALSE(PlayFabLogin::ForceRelogin());
    EXPECT_FALSE(PlayFabLogin::PlayFabId().has_value());
    EXPECT_EQ(PictureCache::Count(), 0u);
    EXPECT_EQ(SaveManager::FriendsPlacementList(), nullptr);
    EXPECT_FALSE(PlayFab::PlayFabClientAPI::IsClientLoggedIn());
    // The reset clears state but leaves the installed CloudOnline in place, so the store stays
    // usable without another SetOnline.
    EXPECT_NE(dynamic_cast<CloudOnline*>(&SaveManager::Online()), nullptr);
}

}  // namespace
