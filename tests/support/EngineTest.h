// A fixture that gives every test a fresh engine: no scenes, templates or systems, time at zero.
#pragma once
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

namespace support {
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
    // One frame of `seconds` (a 60 Hz frame by default).
    static void Frame(float seconds = 1.0f / 60.0f) { Engine::Tick(seconds); }
    static void Frames(int n, float seconds = 1.0f / 60.0f) { Engine::Run(n, seconds); }
};
}  // namespace support
