// The frame loop. Each frame, in order:
//   1. time advances; callbacks posted from other threads run; pending scene loads switch;
//   2. EarlyUpdate systems (input);
//   3. Start of behaviours that have not started;
//   4. as many fixed steps as have accrued: FixedUpdate, then FixedStep systems (physics);
//   5. Update; 6. routines resume; 7. LateUpdate;
//   8. LateFrame systems (UI events), then Render systems;
//   9. the deferred-destruction flush (delayed destructions that fell due are marked at the
//      start of the frame, so every system of the frame sees them as going).
#pragma once
#include <functional>

class Engine {
public:
    enum class Phase { EarlyUpdate, FixedStep, LateFrame, Render };

    // Runs one frame that took `realSeconds` of wall-clock time.
    static void Tick(float realSeconds);
    // Several frames of `realSeconds` each (tests).
    static void Run(int frames, float realSeconds = 1.0f / 60.0f);

    static int AddSystem(Phase phase, std::function<void()> system);
    static void RemoveSystem(int id);
    // Modules install their system once: `if (!Engine::HasSystem(id)) id = Engine::AddSystem(...)`,
    // which also survives an Engine::Reset.
    static bool HasSystem(int id);

    // How long the last Tick took on the clock: the main thread's work for one frame (update
    // and draw calls; the host's wait for the screen comes after it).
    static float LastFrameSeconds();

    // Runs `fn` on the main thread at the start of the next frame. Safe from any thread.
    static void Post(std::function<void()> fn);

    // Frees everything: scenes, templates, systems, posted work; time back to zero.
    static void Reset();
};
