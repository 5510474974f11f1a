// The leaderboard entries; see Leaderboard.h.
#include "data/cloud/Leaderboard.h"

#include "data/cloud/PictureCache.h"
#include "data/cloud/PlayFabLogin.h"
#include "data/cloud/WebPicture.h"
#include "platform/core/Log.h"

using PlayFab::PlayerLeaderboardEntry;

namespace {

// Fills the two best-player entries of a level panel. The public updates raise requestSerial and
// call Ask, which resets the pictures and requests both entries; the callbacks pass a found entry
// to Fill, which writes name and twists at once and lets the picture follow from cache or
// download. Answers can come late, so the handlers compare the serial they captured with the
// current one before changing an entry. The serial therefore has to rise before Ask captures it.
void SetActive(GameObject* go, bool on)
{
    if (go != nullptr)
        go->SetActive(on);
}

// A player's picture, cut round (the default is an icon, which would ignore a texture).
Sprite Avatar(const PictureTexture& texture)
{
    Sprite round = Sprite::Rounded(1000.0f);
    round.texture = texture;
    return round;
}

// One picture: the cache first, else the download (into the cache), with the busy indicator
// shown meanwhile. A picture that fails to arrive leaves the default one.
void LoadPicture(const std::string& url, Ref<Image> picture, Ref<GameObject> busy, Ref<GameObject> frame,
                 std::function<bool()> stillWanted)
{
    // The frame gives way to the busy indicator; a cached, a downloaded and a failed picture each
    // end by swapping them back.
    SetActive(frame.Get(), false);
    SetActive(busy.Get(), true);
    if (PictureTexture cached = PictureCache::GetPlayerImageFromCache(url)) {
        if (Image* image = picture.Get())
            image->sprite = Avatar(cached);
        SetActive(busy.Get(), false);
        SetActive(frame.Get(), true);
        return;
    }
    WebPicture::Fetch(url, [url, picture, busy, frame, stillWanted](Result<PictureTexture> result) {
        if (!result) {
            Log::Warning(result.error());
        } else {
            // Cached before the check, so a picture that arrives too late for its entry still
            // serves the next request for the same url.
            PictureCache::AddImageToCache(url, result.value());
            if (stillWanted())
                if (Image* image = picture.Get())
                    image->sprite = Avatar(result.value());
        }
        SetActive(busy.Get(), false);
        SetActive(frame.Get(), true);
    });
}

}  // namespace

// Widened before the sign is turned, since the lowest int has no positive twin. A value of -12125
// becomes 12125 and the division drops the rest, giving "12".
std::string Leaderboard::TwistText(int statValue) { return std::to_string(-static_cast<long long>(statValue) / 1000); }

std::string Leaderboard::NameOf(const PlayerLeaderboardEntry& entry)
{
    // The profile's name comes first, also for the player's own entry, so "you" appears only when
    // that entry is unnamed.
    if (entry.Profile.has_value() && entry.Profile->DisplayName.has_value() && !entry.Profile->DisplayName->empty())
        return *entry.Profile->DisplayName;
    if (PlayFabLogin::PlayFabId().has_value() && entry.PlayFabId == *PlayFabLogin::PlayFabId())
        return "you";
    return unnamedText;
}

void Leaderboard::UpdateLeaderboard(int levelId)
{
    tmpLevelId = levelId;
    Log::Info("leaderboard fill data");
    ++requestSerial;
    for (Text* value : {globalVal.Get(), fbVal.Get()})
        if (value != nullptr)
            value->text = "";
    // Written before Ask, because without a session the service answers inside that call with no
    // entry, and these texts are what then remains.
    for (Text* name : {globalName.Get(), fbName.Get()})
        if (name != nullptr)
            name->text = PlayFabLogin::PlayFabId().has_value() ? noEntriesText : offlineText;
    Ask();
}

// Asks again for the level stored by the last UpdateLeaderboard, leaving the old names and values
// up until new ones come.
void Leaderboard::UpdateLeaderboardSameLevel()
{
    Log::Info("leaderboard fill data");
    ++requestSerial;
    Ask();
}

void Leaderboard::Ask()
{
    // Both pictures go back to the default before the answers; names and values stay until then.
    for (Image* image : {globalImage.Get(), fbImage.Get()})
        if (image != nullptr)
            image->sprite = defaultImage;
    Ref<Leaderboard> self(this);
    const int serial = requestSerial;
    auto current = [self, serial] { return self.Get() != nullptr && self->requestSerial == serial; };
    LeaderboardService::GetBestResultAtLevel(tmpLevelId, [self, current](const auto& entry) {
        if (current())
            self->CallbackGlobal(entry);
    });
    LeaderboardService::GetBestResultAtLevelFriend(tmpLevelId, [self, current](const auto& entry) {
        if (current())
            self->CallbackFb(entry);
    });
}

void Leaderboard::CallbackGlobal(const std::optional<PlayerLeaderboardEntry>& entry)
{
    if (!entry.has_value())
        return;
    Log::Info("leaderboard callback");
    Fill(*entry, globalImage.Get(), globalName.Get(), globalVal.Get(), loadingGlobal.Get(), imageGlobal.Get());
}

void Leaderboard::CallbackFb(const std::optional<PlayerLeaderboardEntry>& entry)
{
    // Switched on before the entry is checked, so the friend side appears even when the answer
    // holds no entry.
    SetActive(contentFacebook.Get(), true);
    if (!entry.has_value())
        return;
    Log::Info("leaderboard callback");
    Fill(*entry, fbImage.Get(), fbName.Get(), fbVal.Get(), loadingFriends.Get(), imageFriends.Get());
}

void Leaderboard::Fill(const PlayerLeaderboardEntry& entry, Image* picture, Text* name, Text* value, GameObject* busy,
                       GameObject* frame)
{
    const std::optional<std::string> url = entry.Profile.has_value() ? entry.Profile->AvatarUrl : std::nullopt;
    if (url.has_value() && !url->empty()) {
        Ref<Leaderboard> self(this);
        const int serial = requestSerial;
        LoadPicture(*url, Ref<Image>(picture), Ref<GameObject>(busy), Ref<GameObject>(frame),
                    [self, serial] { return self.Get() != nullptr && self->requestSerial == serial; });
    } else {
        // There is no download to wait for; the default picture set by Ask stays.
        SetActive(busy, false);
        SetActive(frame, true);
    }
    if (name != nullptr)
        name->text = NameOf(entry);
    if (value != nullptr)
        value->text = TwistText(entry.StatValue);
}
