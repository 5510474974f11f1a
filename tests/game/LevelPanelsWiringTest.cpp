// Tests of LevelPanelsWiringTest: filled in with the wiring.
#include <gtest/gtest.h>
