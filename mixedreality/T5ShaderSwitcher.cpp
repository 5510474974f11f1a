// The image material switcher; see the header.
#include "mixedreality/T5ShaderSwitcher.h"

#include "mixedreality/T5Toggle.h"

void T5ShaderSwitcher::Awake()
{
    rend = GetComponent<Image>();
    if (Image* image = rend.Get())
        tmpMat = image->material;
}

void T5ShaderSwitcher::OnEnable()
{
    // The callback holds a Ref and checks it on each call, instead of relying on a raw this.
    Ref<T5ShaderSwitcher> self(this);
    toggled = T5Toggle::OnToggle.Subscribe([self] {
        if (T5ShaderSwitcher* s = self.Get())
            s->T5Active();
    });
    Image* image = rend.Get();
    if (image == nullptr)
        return;
    // The event tells only of later switches, so the current mode is read here. With glasses mode
    // off, the saved material goes back only where the image has none.
    const T5Toggle* toggle = T5Toggle::Instance.Get();
    if (toggle != nullptr && toggle->IsT5Active())
        image->material = nullptr;
    else if (image->material == nullptr)
        image->material = tmpMat;
}

void T5ShaderSwitcher::OnDisable() { toggled = Subscription(); }

void T5ShaderSwitcher::T5Active()
{
    if (Image* image = rend.Get())
        image->material = nullptr;
}

void T5ShaderSwitcher::T5Inactive()
{
    if (Image* image = rend.Get())
        image->material = tmpMat;
}
