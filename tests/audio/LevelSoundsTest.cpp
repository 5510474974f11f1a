// A level makes its own sounds: the twist's whoosh in the planet's colour, the tutorial's click
// when a step is done, the footsteps of a walk, the star's chime and the ship's swell on
// boarding — each heard as level 102 is played.
#include "audio/LevelSounds.h"
#include "audio/SoundBank.h"
#include "audio/TwistSfx.h"
#include "data/store/SaveManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "play/EndCollider.h"
#include "play/LevelBuilder.h"
#include "play/LevelReplay.h"
#include "play/Loader.h"
#include "play/Player.h"
#include "play/StarCollect.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class LevelSoundsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Reset();
        Loader::Reset();
        SaveManager::CheckSaves();
        replay.afterReset = [] { LevelSounds::Install(); };
        // Which sources were heard, noted every frame.
        replay.onFrame = [this] {
            for (const auto& [name, source] : Sources())
                if (source != nullptr && source->isPlaying())
                    heard.insert(name);
        };
    }
    void TearDown() override
    {
        LevelSounds::Uninstall();
        Engine::Reset();
        Loader::Reset();
    }

    // The level's sound sources by what they play.
    static std::vector<std::pair<std::string, AudioSource*>> Sources()
    {
        std::vector<std::pair<std::string, AudioSource*>> all;
        auto add = [&](const std::string& name, GameObject* go) {
            all.emplace_back(name, go != nullptr ? go->GetComponent<AudioSource>() : nullptr);
        };
        add("twist", GameObject::Find(LevelSounds::twistSoundName));
        add("tutorial", GameObject::Find(LevelSounds::tutorialSoundName));
        if (StarCollect* star = FindObjectOfType<StarCollect>(true))
            add("star", &star->gameObject());
        if (EndCollider* arrival = FindObjectOfType<EndCollider>(true))
            add("arrival", &arrival->gameObject());
        if (Player* p = Player::basePlayer.Get())
            add("steps", &p->transform().GetChild(0)->gameObject());
        return all;
    }

    LevelReplay replay;
    std::set<std::string> heard;
};

TEST_F(LevelSoundsTest, ALevelPlayedThroughMakesEachOfItsSounds)
{
    ASSERT_TRUE(replay.Open(LevelBuilder::LevelPath(102)).ok());
    ASSERT_TRUE(replay.WaitForPlay().ok());
    // Every sound is in the scene before anything happens, and silent.
    for (const auto& [name, source] : Sources()) {
        SCOPED_TRACE(name);
        ASSERT_NE(source, nullptr);
        EXPECT_FALSE(source->isPlaying());
    }
    const TwistSfx* twist = GameObject::Find(LevelSounds::twistSoundName)->GetComponent<TwistSfx>();
    ASSERT_TRUE(twist->activePackage.has_value());
    EXPECT_EQ(twist->activePackage->audioClips, SoundBank::TwistClips(1)) << "the moon's twist sounds";

    const ReplayOutcome outcome = replay.PlaySolution();
    ASSERT_TRUE(outcome.won) << outcome.failure;
    for (const char* sound : {"twist", "tutorial", "steps", "star", "arrival"})
        EXPECT_TRUE(heard.count(sound)) << sound << " was never heard";
}

}  // namespace
