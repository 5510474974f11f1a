// Internal to the engine: the lifecycle calls (Awake, OnEnable, OnDisable, OnDestroy), the awake
// batches and the deferred-destruction queue. Game code never includes this.
#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

class ObjectLifetime {
public:
    // Awake (once) and OnEnable for the behaviours of an object that became active.
    static void Activate(GameObject& go);
    static void Deactivate(GameObject& go);
    static void WakeComponent(Component& c);
    static void BeginAwakeBatch();
    static void EndAwakeBatch();
    static bool InAwakeBatch();

    static void MarkForDestroy(Object& object);
    static void DestroyLater(Object& object, float gameTime);
    // Marks what DestroyLater made due, early in the frame, so that systems running before the
    // flush (the physics departures) see those objects as leaving.
    static void MarkDueDestroys();
    // Frees what Destroy marked (and any delayed destruction that fell due since).
    static void Flush();
    static void ClearQueues();

    // OnDisable + OnDestroy for everything below `go`, then frees it (now, not deferred).
    static void DestroyNow(GameObject& go);
    // Tears a scene down: every object's OnDisable and OnDestroy, then frees them.
    static void TearDown(Scene& scene);
    static void MoveRoot(GameObject& root, Scene& to);

    static void SetDestroyPending(Object& o)
    {
        o.destroyPending = true;
        NoteHierarchyChange();
    }
};
