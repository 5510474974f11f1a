// ChallengeIcons: which medal picture a challenge line shows, by challenge kind. Each entry names
// the kinds it serves and at least two medal pictures (a medal is drawn as the medal icon in the
// picture's metal colour).
#pragma once
#include "platform/ui/Sprite.h"
#include "progression/Challenge.h"

#include <vector>

struct MedalPicture {
    IconKind icon = IconKind::Medal;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

struct ChallengeIconData {
    std::vector<ChallengeType> requirementTypes;
    std::vector<MedalPicture> medalIcons;
};

struct ChallengeIcons {
    std::vector<ChallengeIconData> iconData;

    // The first entry serving `type`; null when none does.
    const ChallengeIconData* For(ChallengeType type) const;
    // The game's table: time and star medals silver then gold, twist medals bronze then silver,
    // device medals bronze then gold.
    static const ChallengeIcons& Default();
};
