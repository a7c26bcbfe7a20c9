#pragma once

#include "SignalChecks.h"
#include "StandaloneRig.h"

#include <gtest/gtest.h>

/** A fresh standalone holder (and so a fresh processor) per test, on the run's private JACK server. */
class StandaloneOnJack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto problem = rig.open();
        ASSERT_TRUE (problem.empty()) << problem;
    }

    void TearDown() override { rig.close(); }

    /** Sound starts above this level; the engine's silence is exact zeros. */
    static constexpr float kSoundThreshold = 1.0e-4f;

    StandaloneRig rig;
};
