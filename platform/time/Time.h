// Game time: scaled and unscaled frame times, the fixed physics step and the global time scale.
// The host advances it once per frame (real frame times); tests advance it with exact values.
#pragma once

struct Time {
    // Scaled seconds of this frame (fixedDeltaTime inside a fixed step).
    static inline float deltaTime = 0.0f;
    static inline float unscaledDeltaTime = 0.0f;
    static inline float fixedDeltaTime = 0.02f;
    // 0 pauses everything that runs on game time (panels set it while they pause the game).
    static inline float timeScale = 1.0f;
    // Game seconds since start-up (scaled).
    static inline float time = 0.0f;
    static inline float fixedTime = 0.0f;
    static inline float unscaledTime = 0.0f;
    static inline float realtimeSinceStartup = 0.0f;
    static inline int frameCount = 0;
    static inline bool inFixedTimeStep = false;
    // A frame longer than this counts as this long, so a stall cannot run hundreds of fixed steps.
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    // -1: the host's default (vsync).
    static inline int targetFrameRate = -1;

    // Starts a frame that took `realSeconds` of wall-clock time.
    static void BeginFrame(float realSeconds);
    // Back to the values of a fresh start (tests, restarts of the headless host).
    static void Reset();
};
