// The finger numbering both window hosts share: the platform's touch ids (large, arbitrary)
// become the game's finger ids, lowest free number first, kept while the finger is down.
#include "platform/host/FingerSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// One platform event: a finger pressed ('+'), looked up while moving ('~') or lifted ('-'),
// and the game's finger id the host must get for it.
struct Step {
    char what;
    long long platformId;
    int slot;
};

struct Sequence {
    std::string name;
    std::vector<Step> steps;
};

class FingerSlotsTest : public ::testing::TestWithParam<Sequence> {};

TEST_P(FingerSlotsTest, NumbersFingersAsPhonesDo)
{
    FingerSlots fingers;
    for (const Step& s : GetParam().steps) {
        const int got = s.what == '+'   ? fingers.Press(s.platformId)
                        : s.what == '~' ? fingers.Find(s.platformId)
                                        : fingers.Release(s.platformId);
        EXPECT_EQ(got, s.slot) << s.what << s.platformId;
    }
    EXPECT_EQ(fingers.down(), 0) << "every sequence lifts all its fingers";
}

INSTANTIATE_TEST_SUITE_P(
    Touches, FingerSlotsTest,
    ::testing::Values(
        // Browsers and SDL hand out ids far from 0; the game's first finger is still 0.
        Sequence{"OneFingerIsZeroWhateverThePlatformCallsIt", {{'+', 7340032, 0}, {'~', 7340032, 0}, {'-', 7340032, 0}}},
        Sequence{"TwoFingersAreZeroAndOne", {{'+', 90, 0}, {'+', 91, 1}, {'~', 90, 0}, {'~', 91, 1}, {'-', 91, 1}, {'-', 90, 0}}},
        // The first finger lifts while the second stays: the next finger down takes the free 0,
        // and the second keeps its 1 throughout.
        Sequence{"ALiftedFingersNumberGoesToTheNextOne",
                 {{'+', 5, 0},
                  {'+', 6, 1},
                  {'-', 5, 0},
                  {'~', 6, 1},
                  {'+', 7, 0},
                  {'+', 8, 2},
                  {'-', 6, 1},
                  {'-', 7, 0},
                  {'-', 8, 2}}},
        // Ids the platform reuses after a lift are new fingers.
        Sequence{"AReusedPlatformIdIsANewPress", {{'+', 1, 0}, {'-', 1, 0}, {'+', 2, 0}, {'+', 1, 1}, {'-', 2, 0}, {'-', 1, 1}}},
        // A second press event for a finger already down (a repeated touchstart) keeps its slot.
        Sequence{"APressRepeatedForAFingerDownKeepsItsSlot", {{'+', 3, 0}, {'+', 4, 1}, {'+', 3, 0}, {'-', 3, 0}, {'-', 4, 1}}},
        // A move or a lift of a finger whose press was never seen (it touched down before the
        // game began listening) is no finger of the game's, and takes no slot.
        Sequence{"AFingerNeverPressedHasNoSlot", {{'~', 42, -1}, {'-', 42, -1}, {'+', 43, 0}, {'-', 43, 0}, {'-', 43, -1}}},
        Sequence{"NegativePlatformIdsAreIdsLikeAnyOther", {{'+', -1, 0}, {'+', 0, 1}, {'-', -1, 0}, {'-', 0, 1}}}),
    [](const ::testing::TestParamInfo<Sequence>& param) { return param.param.name; });
}  // namespace
