// The store's fresh world (see SaveManagerFixture.h) plus the progression statics put back.
#pragma once
#include "progression/LevelManager.h"
#include "tests/data/store/SaveManagerFixture.h"

namespace progressiontest {

class ProgressionTest : public storetest::StoreTest {
protected:
    void SetUp() override
    {
        storetest::StoreTest::SetUp();
        LevelManager::Reset();
    }
    void TearDown() override
    {
        LevelManager::Reset();
        storetest::StoreTest::TearDown();
    }
};

}  // namespace progressiontest
