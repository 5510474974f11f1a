// The busy overlay shown while a login or an account link is under way (one per scene that
// needs it): Show puts it above its siblings, Hide takes it away.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class LoadingPanel : public Behaviour {
public:
    Ref<GameObject> content;
    static inline Ref<LoadingPanel> instance;

    // The cached panel, else the first active one in the loaded scenes; null (with an error)
    // when the scene has none.
    static LoadingPanel* Instance();
    void Show();
    void Hide();
};
