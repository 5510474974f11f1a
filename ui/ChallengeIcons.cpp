// The medal table.
#include "ui/ChallengeIcons.h"

#include "ui/Widgets.h"

#include <algorithm>

// Looks up the medal pictures for a challenge kind by scanning a small table in order; a kind
// missing from it gives null, which callers must handle.
const ChallengeIconData* ChallengeIcons::For(ChallengeType type) const
{
    for (const ChallengeIconData& d : iconData)
        if (std::find(d.requirementTypes.begin(), d.requirementTypes.end(), type) != d.requirementTypes.end())
            return &d;
    return nullptr;
}

const ChallengeIcons& ChallengeIcons::Default()
{
    // Built once on first use and kept until the program ends, so pointers that For returns from
    // this table stay valid.
    static const ChallengeIcons icons{{
        {{ChallengeType::MaxTime}, {{IconKind::Medal, UiPalette::silver}, {IconKind::Medal, UiPalette::gold}}},
        {{ChallengeType::Stars}, {{IconKind::Medal, UiPalette::silver}, {IconKind::Medal, UiPalette::gold}}},
        {{ChallengeType::MaxTwists, ChallengeType::MinTwists, ChallengeType::EqualTwists},
         {{IconKind::Medal, UiPalette::bronze}, {IconKind::Medal, UiPalette::silver}}},
        {{ChallengeType::CrackedIceTiles, ChallengeType::UsePortals},
         {{IconKind::Medal, UiPalette::bronze}, {IconKind::Medal, UiPalette::gold}}},
    }};
    return icons;
}
