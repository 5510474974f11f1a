// ChallengeObject: one challenge line of the level panels — the sentence, the medal when it is
// earned, and for a medal won just now a delayed celebration with "+" and its experience.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/Challenge.h"
#include "ui/ChallengeIcons.h"

#include <string>

class PanelAnimator;

class ChallengeObject : public Behaviour {
public:
    int challengeId = 1;
    Ref<Text> challengeText;
    Ref<Text> rewardText;
    Ref<GameObject> rewardIcon;
    Ref<Image> challengeIcon;
    const ChallengeIcons* challengToIcon = &ChallengeIcons::Default();
    Ref<PanelAnimator> animator;

    void SetChallenge(const Challenge& challenge, bool completed, bool celebrateComplete, float celebrateDelay);
    void Celebrate();
    void PlaySound();

    // The sentence a challenge reads as.
    static std::string Sentence(const Challenge& challenge);
    // Which of the entry's medal pictures a slot shows.
    static int PictureIndex(int challengeId, ChallengeType type);

    // A line under `parent` (a slot), with its texts, medal and reward badge.
    static ChallengeObject& Build(Transform* parent, int challengeId);
};
