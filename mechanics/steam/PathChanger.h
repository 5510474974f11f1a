// PathChanger: a gate. While the astronaut is inside it the entry block hides and the exit block
// shows; outside, the other way round. The blocks are road blocks on their tiles, so the gate
// turns one way open and the other closed.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class PathChanger : public Behaviour {
public:
    Ref<GameObject> EnteryBlocker;
    Ref<GameObject> ExitBlocker;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void Show(bool entry, bool exit);
};
