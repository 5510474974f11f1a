// T5ShaderSwitcher: a menu image whose own material (an effect the glasses cannot show) is
// dropped in glasses mode. Every switch clears it, since the event carries no state; the image
// gets its material back the next time it is enabled while glasses mode is off.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/ui/Image.h"

class T5ShaderSwitcher : public Behaviour {
public:
    Ref<Image> rend;
    std::shared_ptr<const UIMaterial> tmpMat;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void T5Active();
    void T5Inactive();

private:
    Subscription toggled;
};
