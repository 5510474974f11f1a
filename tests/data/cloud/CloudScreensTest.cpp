// The online screens' components without a server: the own score, the leaderboard's entries and
// pictures (from a canned picture server and the cache), the picture cache's limits and decoding,
// the error dialog and the mapping of backend errors, the news panel, the Apple button's failure
// paths and the loading panel.
#include "data/cloud/CloudScreens.h"
#include "data/cloud/AppleConnectButton.h"
#include "data/cloud/ErrorButton.h"
#include "data/cloud/ErrorMessages.h"
#include "data/cloud/ErrorModal.h"
#include "data/cloud/Leaderboard.h"
#include "data/cloud/LoadingPanel.h"
#include "data/cloud/MyScore.h"
#include "data/cloud/NewsManager.h"
#include "data/cloud/PictureCache.h"
#include "data/cloud/PlayFabLogin.h"
#include "data/cloud/WebPicture.h"
#include "data/store/SaveManager.h"
#include "platform/cloud/PlayFabClientAPI.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Templates.h"
#include "platform/services/Device.h"
#include "tests/data/cloud/CloudTestSupport.h"
#include "tests/platform/cloud/CannedServer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

using namespace PlayFab;
using cloudtest::PumpUntil;

namespace {

// Encodes a w by h RGBA picture in memory and returns the file's bytes as a string. Every byte of
// the pixel data is 200, so the same size gives the same bytes each time and callers may call it
// once for the length and again for the body.
std::string PngBytes(int w, int h)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4), 200);
    std::string out;
    // The writer hands its output to the callback, which appends instead of assigning, so the
    // result does not depend on how many pieces it arrives in. The last argument is the row
    // stride: w pixels of 4 bytes with no padding.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
        &out, w, h, 4, pixels.data(), w * 4);
    return out;
}

// Shared fixture. The cloud classes keep their state in statics, so it is reset on both sides of
// each test, and the helpers build the small object trees that the components expect to have wired
// before use.
class CloudScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Reset();
        SaveManager::Reset();
        PlayFabClientAPI::Reset();
        PlayFabLogin::Reset();
        PictureCache::Reset();
        Device::Reset();
        // With no provider set, sign-in takes its built-in path; tests that need a particular
        // answer install their own provider.
        SignInWithApple::SetProvider(nullptr);
        // The loader only counts. It captures the fixture, so it must not run after the test
        // object is gone.
        SceneManager::RegisterScene("Start", [this](Scene&) { ++startLoads; });
        SceneManager::LoadScene("Start");
        Engine::Tick(1.0f / 60.0f);
        // Zeroed after the load and the tick, so the count a test reads covers only reloads caused
        // by the test itself.
        startLoads = 0;
    }
    void TearDown() override
    {
        // Outstanding work is pumped before the resets, while the objects and statics that its
        // callbacks may touch still exist.
        cloudtest::PumpIdle();
        PlayFabClientAPI::Reset();
        PictureCache::Reset();
        SignInWithApple::SetProvider(nullptr);
        Templates::Clear();
        Engine::Reset();
        Device::Reset();
    }

    static Ref<GameObject> Child(GameObject& parent, const char* name)
    {
        return Ref<GameObject>(GameObject::Create(name, &parent.transform()));
    }
    static Ref<Text> TextChild(GameObject& parent, const char* name)
    {
        return Ref<Text>(GameObject::Create(name, &parent.transform()).AddComponent<Text>());
    }

    // Builds a leaderboard with every reference filled in by hand. The friends' block starts
    // hidden, so a test that finds it active knows that the friends' callback showed it.
    Leaderboard& MakeLeaderboard()
    {
        GameObject& root = GameObject::Create("Leaderboard");
        Leaderboard& board = root.AddComponent<Leaderboard>();
        board.globalName = TextChild(root, "globalName");
        board.globalVal = TextChild(root, "globalVal");
        board.fbName = TextChild(root, "fbName");
        board.fbVal = TextChild(root, "fbVal");
        board.globalImage = GameObject::Create("globalImage", &root.transform()).AddComponent<Image>();
        board.fbImage = GameObject::Create("fbImage", &root.transform()).AddComponent<Image>();
        board.contentFacebook = Child(root, "contentFacebook");
        board.contentFacebook->SetActive(false);
        board.loadingGlobal = Child(root, "loadingGlobal");
        board.imageGlobal = Child(root, "imageGlobal");
        board.loadingFriends = Child(root, "loadingFriends");
        board.imageFriends = Child(root, "imageFriends");
        return board;
    }

    // A dialog with a button template made of an ErrorButton, its label, picture and tint.
    ErrorModal& MakeDialog()
    {
        // The dialog creates its buttons by template name, so the recipe has to be registered
        // before the first showPanel. The Image on the root takes the tint, while the child named
        // "picture" takes the sprite.
        Templates::Register("ErrorButton", [](GameObject& root) {
            ErrorButton& button = root.AddComponent<ErrorButton>();
            root.AddComponent<Image>();
            // The content is the button's own root, so hiding a button deactivates the whole
            // object that carries the ErrorButton component.
            button.content = &root;
            button.button = &root.AddComponent<Button>();
            button.buttonText = &GameObject::Create("label", &root.transform()).AddComponent<Text>();
            button.buttonImage = &GameObject::Create("picture", &root.transform()).AddComponent<Image>();
            // Order matters: the last argument of an ErrorModalContent indexes this list, so 0
            // picks the box and 1 the rounded sprite.
            button.imageSprites = {Sprite::Box(), Sprite::Rounded(4.0f)};
        });
        GameObject& root = GameObject::Create("ErrorModal");
        SceneManager::DontDestroyOnLoad(root);  // outlives a reload of "Start"
        ErrorModal& modal = root.AddComponent<ErrorModal>();
        modal.contentArea = Child(root, "content");
        // Starts closed, so an active content area later means that showPanel opened it.
        modal.contentArea->SetActive(false);
        modal.buttonArea = Child(root, "buttons");
        modal.diplayName = TextChild(root, "title");
        modal.description = TextChild(root, "body");
        modal.buttonTemplate = "ErrorButton";
        return modal;
    }

    LoadingPanel& MakeLoadingPanel()
    {
        GameObject& root = GameObject::Create("LoadingPanel");
        // Kept across scene loads because some backend errors reload "Start", and the test still
        // reads the panel through its reference afterwards.
        SceneManager::DontDestroyOnLoad(root);
        LoadingPanel& panel = root.AddComponent<LoadingPanel>();
        panel.content = Child(root, "content");
        return panel;
    }

    // Passing true includes inactive objects. Without it, buttons hidden together with the dialog
    // would drop out of the list and the indices used by the tests would shift.
    static std::vector<ErrorButton*> Buttons(ErrorModal& modal)
    {
        return modal.buttonArea->GetComponentsInChildren<ErrorButton>(true);
    }

    // Loads of "Start" since the last zeroing; SetUp's own load is not included.
    int startLoads = 0;
};

// ---- own score ----
struct ScoreCase {
    // Either sign is accepted. The magnitude holds twists in the thousands and seconds in the
    // remainder: 3125 is 3 twists and 125 seconds, shown as 02:05.
    int score;
    bool newBest;
    const char* twists;
    const char* time;
};

// The rows cover both signs, a time under a minute and the extremes. INT32_MIN has the magnitude
// 2147483648, which does not fit an int, so negating it as an int would overflow; the expected
// split is 2147483 twists and 648 seconds, or 10:48.
TEST_F(CloudScreensTest, MyScoreShowsTwistsAndPaddedTimeForEitherFormOfAResult)
{
    GameObject& root = GameObject::Create("MyScore");
    MyScore& score = root.AddComponent<MyScore>();
    score.twsistScore = TextChild(root, "twists");
    score.timeScore = TextChild(root, "time");
    score.content = Child(root, "content");
    score.blink = Child(root, "blink");
    score.bg = GameObject::Create("bg", &root.transform()).AddComponent<Image>();
    for (const ScoreCase& c :
         {ScoreCase{-3125, false, "3", "02:05"}, ScoreCase{59, true, "0", "00:59"}, ScoreCase{3125, false, "3", "02:05"},
          ScoreCase{-999999, false, "999", "16:39"}, ScoreCase{INT32_MIN, false, "2147483", "10:48"}}) {
        // Hidden before each row so that DisplayScore has to show it again itself.
        score.content->SetActive(false);
        score.DisplayScore(c.score, c.newBest);
        EXPECT_EQ(score.twsistScore->text, c.twists) << c.score;
        EXPECT_EQ(score.timeScore->text, c.time) << c.score;
        EXPECT_TRUE(score.content->activeSelf());
        // One component serves all rows, and a new best is followed by ordinary results, so this
        // also proves that the blink is switched off again and not merely left at its initial
        // state.
        EXPECT_EQ(score.blink->activeSelf(), c.newBest);
        // The tint must match the highscore colour exactly when the row is a new best; red and
        // blue are enough to tell the two apart.
        EXPECT_EQ(score.bg->color.r == score.newHighscoreColor.r && score.bg->color.b == score.newHighscoreColor.b, c.newBest);
    }
    score.Hide();
    EXPECT_FALSE(score.content->activeSelf());
}

// ---- leaderboard ----
TEST_F(CloudScreensTest, EntriesShowTwistCountsAndNamesWithTheOwnAndUnknownFallbacks)
{
    // The sign is dropped and the division by 1000 truncates: 12034 gives 12, and 999 gives 0
    // instead of rounding up to 1.
    EXPECT_EQ(Leaderboard::TwistText(-12034), "12");
    EXPECT_EQ(Leaderboard::TwistText(-999), "0");
    EXPECT_EQ(Leaderboard::TwistText(INT32_MIN), "2147483");
    PlayerLeaderboardEntry entry;
    entry.PlayFabId = "ME";
    EXPECT_EQ(Leaderboard::NameOf(entry), "A player");  // not logged in: nobody is "you"
    // Calling the success handler directly sets the session's account id without any request,
    // which is what turns the entry "ME" into "you".
    PlayFabLogin::OnLoginSuccess(LoginResult{"ME", "T", false, "", std::nullopt}, nullptr);
    EXPECT_EQ(Leaderboard::NameOf(entry), "you");
    entry.PlayFabId = "OTHER";
    EXPECT_EQ(Leaderboard::NameOf(entry), "A player");
    // A profile's display name replaces the "A player" fallback for somebody else's entry.
    entry.Profile = PlayerProfileModel{"OTHER", std::string("Ayla"), std::nullopt};
    EXPECT_EQ(Leaderboard::NameOf(entry), "Ayla");
}

TEST_F(CloudScreensTest, WithoutASessionTheLeaderboardKeepsItsDefaults)
{
    Leaderboard& board = MakeLeaderboard();
    // A leftover value from an earlier level; the update must clear it even when it has nothing
    // new to show.
    board.globalVal->text = "7";
    board.UpdateLeaderboard(104);
    // The level id is remembered although no data can be fetched for it.
    EXPECT_EQ(board.tmpLevelId, 104);
    EXPECT_EQ(board.globalVal->text, "");
    EXPECT_EQ(board.globalName->text, "Offline");
    EXPECT_EQ(board.fbName->text, "Offline");
    EXPECT_EQ(board.globalImage->sprite.texture, nullptr);
    // Proves that the offline path returns before asking the backend, as opposed to sending a call
    // that would fail later.
    EXPECT_EQ(PlayFabClientAPI::PendingCalls(), 0);
}

// Runs the same entry through the global callback with a server and then through the friends'
// callback without one. The second picture can therefore only come from the cache, which is keyed
// by the address.
TEST_F(CloudScreensTest, PicturesComeFromTheNetworkOnceAndThenFromTheCache)
{
    Leaderboard& board = MakeLeaderboard();
    PlayerLeaderboardEntry entry;
    entry.PlayFabId = "A";
    // Scores are stored negated here; 4020 divided by 1000 gives the "4" expected below.
    entry.StatValue = -4020;
    std::string url;
    {
        // The content length is taken from a separate PngBytes call, which works because equal
        // sizes encode to equal bytes. The server lives only in this block, and leaving it shuts
        // the address down.
        cloudtest::CannedServer pictures("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                                         std::to_string(PngBytes(3, 2).size()) + "\r\n\r\n" + PngBytes(3, 2));
        url = pictures.url() + "/a.png";
        entry.Profile = PlayerProfileModel{"A", std::string("Ayla"), url};
        board.CallbackGlobal(entry);
        // Checked before any pumping: while the picture is on its way, the loading sign stands in
        // its place.
        EXPECT_TRUE(board.loadingGlobal->activeSelf());
        EXPECT_FALSE(board.imageGlobal->activeSelf());
        ASSERT_TRUE(PumpUntil([&] { return board.globalImage->sprite.texture != nullptr; }));
    }
    EXPECT_EQ(board.globalImage->sprite.texture->width, 3);
    EXPECT_NE(board.globalImage->sprite.shape, SpriteShape::Icon) << "an icon would not draw the picture";
    EXPECT_FALSE(board.loadingGlobal->activeSelf());
    EXPECT_TRUE(board.imageGlobal->activeSelf());
    EXPECT_EQ(board.globalName->text, "Ayla");
    EXPECT_EQ(board.globalVal->text, "4");

    // The server is gone: the friends' entry with the same address still gets the picture.
    board.CallbackFb(entry);
    EXPECT_TRUE(board.contentFacebook->activeSelf());
    // Compares texture pointers, so both entries must share one decoded picture. There is no
    // pumping in between, so a cache hit has to be applied within the callback.
    EXPECT_EQ(board.fbImage->sprite.texture, board.globalImage->sprite.texture);
    EXPECT_TRUE(board.imageFriends->activeSelf());
}

TEST_F(CloudScreensTest, APictureThatFailsLeavesTheDefaultAndLogsWhy)
{
    Leaderboard& board = MakeLeaderboard();
    LogCapture log;
    cloudtest::CannedServer broken(cloudtest::CannedServer::Json("{}", 404));
    PlayerLeaderboardEntry entry;
    entry.Profile = PlayerProfileModel{"A", std::nullopt, broken.url() + "/a.png"};
    board.CallbackGlobal(entry);
    // Waits for the image object and not for a texture, because a failed download sets none. The
    // area still has to appear, or the entry would stay on its loading sign.
    ASSERT_TRUE(PumpUntil([&] { return board.imageGlobal->activeSelf(); }));
    EXPECT_EQ(board.globalImage->sprite.texture, nullptr);
    EXPECT_TRUE(log.Contains("HTTP 404"));
}

TEST_F(CloudScreensTest, ThePictureCacheEmptiesAfterTwelveHoursAndAtSixtyPictures)
{
    auto clock = std::chrono::system_clock::now();
    // The cache reads the time through this hook, so moving the local variable moves its clock and
    // hours pass without waiting.
    PictureCache::now = [&clock] { return clock; };
    auto picture = std::make_shared<UITexture>();
    EXPECT_EQ(PictureCache::GetPlayerImageFromCache("a"), nullptr);  // first use starts the 12 hours
    PictureCache::AddImageToCache("a", picture);
    EXPECT_EQ(PictureCache::GetPlayerImageFromCache("a"), picture);
    clock += std::chrono::hours(11);
    // Still a hit after 11 hours. This read must not renew the period, or the picture would also
    // survive the next step.
    EXPECT_EQ(PictureCache::GetPlayerImageFromCache("a"), picture);
    // Now 13 hours after first use but only 2 after the last hit, so the miss shows that the age
    // counts from the start of the period.
    clock += std::chrono::hours(2);
    EXPECT_EQ(PictureCache::GetPlayerImageFromCache("a"), nullptr);

    // The expiry above has already dropped "a", so these are pictures 1 to 59, one short of the
    // limit.
    for (int i = 0; i < 59; ++i)
        PictureCache::AddImageToCache("p" + std::to_string(i), picture);
    EXPECT_EQ(PictureCache::GetPlayerImageFromCache("p0"), picture);
    PictureCache::AddImageToCache("p59", picture);  // the 60th
    EXPECT_EQ(PictureCache::GetPlayerImageFromCache("p0"), nullptr);
    // Reaching 60 clears everything, including the picture just added, so the count is 0 and not
    // 1.
    EXPECT_EQ(PictureCache::Count(), 0u);
}

TEST_F(CloudScreensTest, OnlyModestPngAndJpegPicturesAreDecoded)
{
    Result<PictureTexture> ok = WebPicture::Decode(PngBytes(4, 4));
    ASSERT_TRUE(ok) << ok.error();
    // 4 by 4 pixels at 4 bytes each make 64.
    EXPECT_EQ(ok.value()->pixels.size(), 64u);
    EXPECT_FALSE(WebPicture::Decode(""));
    EXPECT_FALSE(WebPicture::Decode("GIF89a not a png"));
    // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
    // type, so the width sits at offset 16, high byte first: 0x000186A0 is 100000.
    std::string huge = PngBytes(1, 1);
    // IHDR width (bytes 16..19) patched to 100000: refused before any pixel is decoded.
    huge[16] = 0, huge[17] = 1, huge[18] = static_cast<char>(0x86), huge[19] = static_cast<char>(0xA0);
    Result<PictureTexture> refused = WebPicture::Decode(huge);
    ASSERT_FALSE(refused);
    // Looking for the limit in the message tells a refusal for size from an ordinary decoding
    // failure of the altered file.
    EXPECT_NE(refused.error().find("2048"), std::string::npos);
    EXPECT_FALSE(WebPicture::Decode(std::string(WebPicture::maxBytes + 1, 'x')));
}

// ---- the error dialog ----
TEST_F(CloudScreensTest, TheDialogReusesItsButtonsAndAPressHidesItBeforeTheAction)
{
    ErrorModal& modal = MakeDialog();
    int first = 0, second = 0;
    bool hiddenWhenRun = false;
    modal.showPanel({ErrorModalContent(
                         "a", [&] { ++first; }, Color{1, 0, 0, 1}, 1),
                     ErrorModalContent(
                         "b", [&] { ++second; }, Color{0, 1, 0, 1}, 0)},
                    "body", "title", 0);
    ASSERT_EQ(Buttons(modal).size(), 2u);
    EXPECT_TRUE(modal.contentArea->activeSelf());
    EXPECT_EQ(modal.diplayName->text, "title");
    EXPECT_EQ(Buttons(modal)[0]->buttonText->text, "a");
    EXPECT_EQ(Buttons(modal)[0]->buttonImage->sprite.shape, SpriteShape::RoundedRectangle);
    EXPECT_EQ(Buttons(modal)[0]->content->GetComponent<Image>()->color.r, 1.0f);

    ErrorButton* reused = Buttons(modal)[0];
    // The action records whether the dialog was already hidden when it ran. That order lets an
    // action open the dialog again without having it closed straight afterwards.
    modal.showPanel({ErrorModalContent(
                        "c", [&] { hiddenWhenRun = !modal.contentArea->activeSelf(); }, Color{1, 1, 1, 1}, 0)},
                    "other", "error", 0);
    ASSERT_EQ(Buttons(modal).size(), 2u);  // no new object
    EXPECT_EQ(Buttons(modal)[0], reused);
    EXPECT_EQ(reused->buttonText->text, "c");
    EXPECT_TRUE(Buttons(modal)[1]->content->activeSelf());  // the left-over keeps its state...
    reused->button->onClick.Invoke();
    EXPECT_TRUE(hiddenWhenRun);
    EXPECT_EQ(first, 0);                                     // ...and the earlier action is gone from the reused button
    EXPECT_FALSE(Buttons(modal)[1]->content->activeSelf());  // until the dialog hides
}

struct MappingCase {
    // Backend error code; 1074 and 1100 ask for a new login, 1123 is the lost connection and 1000
    // takes the default branch.
    int code;
    // True when the error opens the quit dialog, false when it forces a new login and reloads
    // "Start". The rows treat the two outcomes as exclusive.
    bool dialog;
    // Expected dialog body; not looked at for rows without a dialog.
    const char* text;
    const char* logLine;
};

TEST_F(CloudScreensTest, BackendErrorsMapToARestartOrAQuitDialog)
{
    ErrorModal& modal = MakeDialog();
    LoadingPanel& loading = MakeLoadingPanel();
    for (const MappingCase& c :
         {MappingCase{1074, false, "", "fail not authenticated"}, MappingCase{1100, false, "", "fail not authenticated"},
          MappingCase{1123, true, ErrorMessages::noInternetText, "sync fail no internet"},
          MappingCase{1000, true, ErrorMessages::defaultText, "fail default"}}) {
        SCOPED_TRACE(c.code);
        // Each row undoes what the previous one may have left: an open dialog, the relogin flag, a
        // quit request and the load count. Without this, the 1000 row could pass on the quit
        // request made by 1123.
        modal.HidePanel();
        // Shown first, so that finding it hidden afterwards is the work of PlayfabError.
        loading.Show();
        PlayFabLogin::ForceRelogin(false);
        Device::Reset();
        startLoads = 0;
        // A fresh capture per row, so the line that 1074 logs cannot satisfy the check for 1100.
        LogCapture log;
        ErrorMessages::PlayfabError(BackendError{c.code, "message", "report"});
        // Gives a requested scene load a frame to run before startLoads is read.
        Engine::Tick(1.0f / 60.0f);
        EXPECT_TRUE(log.Contains(c.logLine));
        EXPECT_FALSE(loading.content->activeSelf());
        EXPECT_EQ(modal.contentArea->activeSelf(), c.dialog);
        EXPECT_EQ(PlayFabLogin::ForceRelogin(), !c.dialog);
        EXPECT_EQ(startLoads, c.dialog ? 0 : 1);
        if (c.dialog) {
            EXPECT_EQ(modal.description->text, c.text);
            EXPECT_EQ(modal.diplayName->text, "error");
            Buttons(modal)[0]->button->onClick.Invoke();
            EXPECT_TRUE(Device::QuitRequested());
        }
    }
}

TEST_F(CloudScreensTest, AGenericErrorWithTextClosesAndThenRunsTheCallersAction)
{
    ErrorModal& modal = MakeDialog();
    bool closed = false;
    // Unlike the backend errors, the caller supplies the action here, so pressing the button
    // closes the dialog and runs it without requesting a quit.
    ErrorMessages::GenericError("AR is not supported", [&] { closed = !modal.contentArea->activeSelf(); });
    EXPECT_EQ(modal.description->text, "AR is not supported");
    Buttons(modal)[0]->button->onClick.Invoke();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(Device::QuitRequested());
}

// Neither helper is called, so no dialog or panel instance exists. The error must then end in two
// log lines, one for each missing object, and not in a null access.
TEST_F(CloudScreensTest, WithoutADialogOrPanelTheErrorIsLoggedAndNothingBreaks)
{
    LogCapture log;
    ErrorMessages::PlayfabError(BackendError{1123, "down", ""});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no active error dialog"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no active loading panel"));
}

// ---- news ----
TEST_F(CloudScreensTest, NewsIsMarkedReadWhenClosedOrFollowedAndOpensOnlyItsPanel)
{
    GameObject& root = GameObject::Create("News");
    NewsManager& news = root.AddComponent<NewsManager>();
    news.message = TextChild(root, "message");
    news.image = GameObject::Create("image", &root.transform()).AddComponent<Image>();
    news.button = Child(root, "button");
    news.content = Child(root, "content");
    for (size_t i = 0; i < 4; ++i) {
        news.panels[i] = Child(root, "panel");
        news.panels[i]->SetActive(false);
    }
    news.CloseButton();  // nothing shown yet: only hides
    EXPECT_FALSE(news.content->activeSelf());

    // The last field picks the panel counting from 1: 2 opens panels[1], while 0 means no target
    // and hides the button. The first picture address is expected to fail, and the second item has
    // none.
    SaveManager::news = {NewsObject{"n1", "hello", "http://127.0.0.1:9/x.png", false, 2},
                         NewsObject{"n2", "quiet", "", false, 0}};
    news.StartGenerate(SaveManager::news[0]);
    EXPECT_EQ(news.message->text, "hello");
    EXPECT_TRUE(news.button->activeSelf());
    // CloseButton hid the content above, so this waits for the item to be shown, which happens
    // only once the picture attempt is over.
    ASSERT_TRUE(PumpUntil([&] { return news.content->activeSelf(); }));  // shown although the picture failed
    news.GoToButton();
    // The flag is read from the saved list, so marking must reach the stored item and not just a
    // copy held by the panel.
    EXPECT_TRUE(SaveManager::news[0].read);
    EXPECT_FALSE(news.content->activeSelf());
    EXPECT_TRUE(news.panels[1]->activeSelf());

    // Closed by hand so that the final loop can prove the second item, which has no target, opened
    // none of the four.
    news.panels[1]->SetActive(false);
    news.StartGenerate(SaveManager::news[1]);
    EXPECT_FALSE(news.button->activeSelf());
    news.GoToButton();
    EXPECT_TRUE(SaveManager::news[1].read);
    for (const Ref<GameObject>& panel : news.panels)
        EXPECT_FALSE(panel->activeSelf());
}

// ---- Apple button and login edges ----
TEST_F(CloudScreensTest, TheAppleButtonRestoresItselfWhenSignInOrLinkFails)
{
    LoadingPanel& loading = MakeLoadingPanel();
    GameObject& root = GameObject::Create("Apple");
    AppleConnectButton& apple = root.AddComponent<AppleConnectButton>();
    apple.buttonDisplay = Child(root, "display");
    // Two ways to fail: an empty token means that sign-in itself gave nothing, while "a.b.c"
    // passes that step and then fails at linking because nobody is logged in.
    for (const char* token : {"", "a.b.c"}) {
        SCOPED_TRACE(token);
        // Hidden beforehand so that the wait below ends only when the failure path restores it.
        apple.buttonDisplay->SetActive(false);
        SignInWithApple::SetProvider([token](std::function<void(const AppleUserInfo&)> done) {
            AppleUserInfo info;
            info.idToken = token;
            // Answers through the engine's queue, so ButtonClicked returns first and the loading
            // panel can be observed. The callback and the info are captured by value because they
            // must outlive the provider call.
            Engine::Post([done, info] { done(info); });
        });
        apple.ButtonClicked();
        EXPECT_TRUE(loading.content->activeSelf());
        ASSERT_TRUE(PumpUntil([&] { return apple.buttonDisplay->activeSelf(); }));  // no session: the link fails
        EXPECT_FALSE(loading.content->activeSelf());
        // A failure must leave the player on the current screen.
        EXPECT_EQ(startLoads, 0);
    }
}

TEST_F(CloudScreensTest, TheStandInSignsNothingWithoutADevelopmentIssuer)
{
    // Default settings carry no development issuer. SetUp cleared the provider, so Login takes the
    // built-in path and must report an error with an empty token.
    PlayFabSettings::Use(CloudSettings{});
    AppleUserInfo answer;
    bool done = false;
    SignInWithApple::Login([&](const AppleUserInfo& info) {
        answer = info;
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_TRUE(answer.idToken.empty());
    EXPECT_NE(answer.error.find("development issuer"), std::string::npos);
}

TEST_F(CloudScreensTest, DisplayNamesAreCutBeforeTheFirstSpaceUnlessItLeads)
{
    EXPECT_EQ(PlayFabLogin::DisplayNameFrom("Ayla Stone"), "Ayla");
    // The space is at position 0, so cutting there would leave an empty name; the text is kept
    // whole instead.
    EXPECT_EQ(PlayFabLogin::DisplayNameFrom(" Ayla Stone"), " Ayla Stone");
    EXPECT_EQ(PlayFabLogin::DisplayNameFrom("Rook"), "Rook");
}

TEST_F(CloudScreensTest, ALoginFailureRunsTheFeedbackOnceAndKeepsTheAccountId)
{
    // Puts an account id in place first, so that the check at the end can tell whether a failed
    // login wipes it.
    PlayFabLogin::OnLoginSuccess(LoginResult{"ACCOUNT", "T", false, "", std::nullopt}, nullptr);
    cloudtest::CannedServer down(cloudtest::CannedServer::Json("oops", 500));
    CloudSettings settings;
    settings.backendUrl = down.url();
    PlayFabSettings::Use(settings);
    int feedback = 0;
    LogCapture log;
    PlayFabLogin::Login([&] { ++feedback; });
    ASSERT_TRUE(PumpUntil([&] { return feedback > 0; }));
    // The wait ends at the first feedback call; running on gives a second, unwanted call the
    // chance to show up before the count is checked.
    Engine::Run(5);
    EXPECT_EQ(feedback, 1);
    EXPECT_EQ(PlayFabLogin::PlayFabId(), std::string("ACCOUNT"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Something went wrong with your first API call.  :("));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Here's some debug information:"));
}

// Uses the real builders in place of the fixture's helpers, so it checks that their references are
// filled in and then drives each screen once through its offline or error path.
TEST_F(CloudScreensTest, TheBuiltScreensAreWiredAndWork)
{
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.UseTransform<RectTransform>();
    SceneManager::DontDestroyOnLoad(canvas);
    ErrorModal& modal = CloudScreens::BuildErrorModal(canvas.transform());
    LoadingPanel& loading = CloudScreens::BuildLoadingPanel(canvas.transform());
    GameObject& slot = GameObject::Create("slot", &canvas.transform());
    Leaderboard& board = CloudScreens::BuildLeaderboard(slot.transform());
    MyScore& score = CloudScreens::BuildMyScore(slot.transform());
    // One condition per screen, in the order leaderboard, dialog, own score and loading panel; a
    // single missing reference makes its screen fail.
    for (bool wired :
         {board.globalImage && board.globalName && board.globalVal && board.fbImage && board.fbName && board.fbVal &&
              board.contentFacebook && board.loadingGlobal && board.imageGlobal && board.loadingFriends && board.imageFriends,
          modal.contentArea && modal.buttonArea && modal.diplayName && modal.description,
          score.twsistScore && score.timeScore && score.content && score.bg && score.blink, bool(loading.content)})
        EXPECT_TRUE(wired);
    EXPECT_EQ(ErrorModal::Instance(), &modal);
    EXPECT_EQ(LoadingPanel::Instance(), &loading);

    loading.Show();
    EXPECT_TRUE(loading.content->activeSelf());
    ErrorMessages::PlayfabError(BackendError{1123, "down", ""});
    EXPECT_FALSE(loading.content->activeSelf());
    // MakeDialog was not called here, so the button template can only have been registered by the
    // builder.
    ASSERT_EQ(Buttons(modal).size(), 1u);  // made from the registered template
    EXPECT_EQ(modal.description->text, ErrorMessages::noInternetText);
    Buttons(modal)[0]->button->onClick.Invoke();
    EXPECT_FALSE(modal.contentArea->activeSelf());
    EXPECT_TRUE(Device::QuitRequested());

    board.UpdateLeaderboard(101);
    EXPECT_EQ(board.globalName->text, "Offline");
    score.DisplayScore(-3125, true);
    EXPECT_EQ(score.timeScore->text, "02:05");
    EXPECT_TRUE(score.blink->activeSelf());
}

}  // namespace
