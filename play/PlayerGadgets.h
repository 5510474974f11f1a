// PlayerGadgets: the tools a character can hold; all put away whenever it walks, celebrates,
// jumps or refuses (the "DisableAll" message).
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <vector>

class PlayerGadgets : public Behaviour {
public:
    std::vector<Ref<GameObject>> gadgets;

    void Awake() override;
    void Enable(int gadgetId);
    void Disable(int gadgetId);
    void DisableAll();
};
