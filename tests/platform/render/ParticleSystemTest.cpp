// Particle systems: bursts, emission rates, lifetimes, one-shot and looping cycles, the
// particle cap, gravity and the over-lifetime curves.
#include "platform/render/ParticleSystem.h"
#include "platform/core/GameObject.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {
class ParticleSystemTest : public support::EngineTest {
protected:
    // Gives a system with no steady emission and a lifetime of one second, so the counts in a test
    // come from the bursts, rates or Emit calls that it adds itself.
    ParticleSystem& Make()
    {
        ParticleSystem& ps = GameObject::Create("Particles").AddComponent<ParticleSystem>();
        ps.playOnAwake = false;
        ps.rateOverTime = 0.0f;
        ps.startLifetime = 1.0f;
        return ps;
    }
};

TEST_F(ParticleSystemTest, BurstParticlesLiveExactlyTheirLifetime)
{
    ParticleSystem& ps = Make();
    ps.bursts = {{0.0f, 12}};
    ps.loop = false;
    ps.duration = 2.0f;
    ps.Play();
    ps.Simulate(0.1f);
    EXPECT_EQ(ps.particleCount(), 12);
    ps.Simulate(0.85f);  // 0.95 s old
    EXPECT_EQ(ps.particleCount(), 12);
    ps.Simulate(0.1f);  // 1.05 s old
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isPlaying());  // the cycle lasts 2 s
    // The clock is now at 2.05 s, past the 2 s cycle. With looping off and no particle left, both
    // states end.
    ps.Simulate(1.0f);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleSystemTest, RateOverTimeEmitsThatManyPerSecondWhateverTheFrameLength)
{
    for (float dt : {1.0f / 60.0f, 1.0f / 7.0f, 0.5f}) {
        SCOPED_TRACE(dt);
        ParticleSystem& ps = Make();
        ps.rateOverTime = 30.0f;
        // Far longer than the run, so no particle dies and the count equals the number emitted.
        ps.startLifetime = 100.0f;
        ps.duration = 5.0f;
        ps.Play();
        // Gives 120, 14 and 4 steps, two seconds each time. Rounding matters because a quotient
        // just under 14 would be cut to 13 by the cast.
        int steps = static_cast<int>(std::lround(2.0f / dt));
        for (int i = 0; i < steps; ++i)
            ps.Simulate(dt);
        // 30 per second over 2 s is 60; one particle of slack covers a fraction not yet emitted at
        // the end.
        EXPECT_NEAR(ps.particleCount(), 60, 1);
        Destroy(ps.gameObject());
        Frame();
    }
}

TEST_F(ParticleSystemTest, LoopingBurstsFireEveryCycleAndStopEndsEmission)
{
    ParticleSystem& ps = Make();
    ps.loop = true;
    ps.duration = 1.0f;
    ps.startLifetime = 10.0f;
    ps.bursts = {{0.0f, 5}, {0.5f, 2}};
    ps.Play();
    for (int i = 0; i < 27; ++i)  // 2.7 s: bursts at 0, 0.5, 1, 1.5, 2 and 2.5
        ps.Simulate(0.1f);
    // Three cycles have fired both bursts, 5 + 2 = 7 each, and the 10 s lifetime keeps all of
    // them.
    EXPECT_EQ(ps.particleCount(), 3 * 7);
    ps.Stop();
    // This step runs from 2.7 s to 3.7 s, where the bursts at 3 and 3.5 would have added 7 more.
    ps.Simulate(1.0f);
    EXPECT_EQ(ps.particleCount(), 21);
    EXPECT_TRUE(ps.IsAlive());
    ps.Stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission)
{
    ParticleSystem& ps = Make();
    ps.maxParticles = 10;
    // Emit works without Play, but the cap still holds: 25 are asked for and 10 exist.
    ps.Emit(25);
    EXPECT_EQ(ps.particleCount(), 10);
}

TEST_F(ParticleSystemTest, GravityPullsDownAndCurvesRunOverTheLifetime)
{
    ParticleSystem& ps = Make();
    ps.shape = ParticleShape::Point;
    ps.startSpeed = 0.0f;
    ps.startSize = 2.0f;
    ps.gravityModifier = 1.0f;
    ps.startLifetime = 2.0f;
    ps.startColor = Color(1, 0.5f, 0, 1);
    // Equal colours leave no spread between the two, so the expected green is exactly 0.5.
    ps.startColorAlt = ps.startColor;
    ps.colorOverLifetimeStart = Color(1, 1, 1, 1);
    ps.colorOverLifetimeEnd = Color(1, 1, 1, 0);
    ps.sizeOverLifetimeStart = 1.0f;
    ps.sizeOverLifetimeEnd = 0.0f;
    ps.Emit(1);
    for (int i = 0; i < 10; ++i)
        ps.Simulate(0.1f);
    ASSERT_EQ(ps.particleCount(), 1);
    const Particle& p = ps.Particles()[0];
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
    // Free fall for 1 s covers about 4.9 units. The looser bound allows for the error of ten
    // discrete steps.
    EXPECT_LT(p.position.y, -4.0f);
    // At age 1 s of 2 s the curves are halfway: alpha 1 to 0 gives 0.5, and size 2 * 0.5 gives 1.
    EXPECT_NEAR(ps.ColorOf(p).a, 0.5f, 1e-4f);
    EXPECT_NEAR(ps.ColorOf(p).g, 0.5f, 1e-4f);
    EXPECT_NEAR(ps.SizeOf(p), 1.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, PlaysOnAwakeAndFollowsGameTime)
{
    GameObject& go = GameObject::Create("Auto");
    auto& ps = go.AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps.isPlaying());
    ps.rateOverTime = 60.0f;
    ps.startLifetime = 5.0f;
    // No Play or Simulate call is made here; the frames alone advance the system, and 60 per
    // second gives 30.
    Frames(30);  // half a second
    EXPECT_NEAR(ps.particleCount(), 30, 1);
}
}  // namespace
