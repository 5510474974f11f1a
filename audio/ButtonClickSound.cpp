// A button's own click; see the header.
#include "audio/ButtonClickSound.h"

#include "data/store/SaveManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

// Readies the source beside it with the clip and the stored volume, then has the button's click
// call Play.
void ButtonClickSound::Awake()
{
    source = GetComponent<AudioSource>();
    if (AudioSource* s = source.Get()) {
        s->playOnAwake = false;
        s->volume = float(SaveManager::GetPref("sfx", 1));
        s->clip = clip;
    }
    if (Button* button = GetComponent<Button>()) {
        // The listener holds a Ref, not a bare pointer, so a click after this component is gone
        // plays nothing.
        Ref<ButtonClickSound> self(this);
        button->onClick.AddListener([self] {
            if (ButtonClickSound* sound = self.Get())
                sound->Play();
        });
    }
}

void ButtonClickSound::Play()
{
    if (AudioSource* s = source.Get())
        s->Play();
}
