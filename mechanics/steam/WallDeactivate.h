// WallDeactivate: a floor button. While the astronaut stands on any button of the level, every
// white wall (tag "WhiteWall") opens: the wall and its small white cap ("Mesh0white") hide and its
// tile's road piece shows; when the last button is left, they close again.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <vector>

class WallDeactivate : public Behaviour {
public:
    std::vector<Ref<GameObject>> walls;
    std::vector<Ref<GameObject>> navMesh;    // per wall: its tile's road piece
    std::vector<Ref<GameObject>> smallMesh;  // per wall: the "Mesh0white" beside it
    // Buttons the astronaut presses now, shared by every button of the level.
    static inline int multipleButtons = 0;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnDestroy() override;

    // true closes the walls, false opens them.
    void WallStatus(bool b);

private:
    bool pressing = false;  // this button counts in multipleButtons
};
