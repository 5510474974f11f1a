// MenuSfxControl: the one player of interface sounds for the run (clicks, page swipes, medals,
// equipping, the win, the chest), each played once over whatever is playing, under the "sfx"
// switch. Survives scene loads; a later copy destroys itself.
#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"

#include <memory>
#include <vector>

class MenuSfxControl : public Behaviour {
public:
    static inline Ref<MenuSfxControl> instance;
    // The live player; null, with an error line, when there is none.
    static MenuSfxControl* Instance();

    Ref<AudioSource> audioS;
    std::shared_ptr<AudioClip> buttonClick;
    std::shared_ptr<AudioClip> swipePage;
    std::shared_ptr<AudioClip> cyclePlanet;
    std::vector<std::shared_ptr<AudioClip>> medalClips;
    std::shared_ptr<AudioClip> equipShip;
    std::shared_ptr<AudioClip> equipSuit;
    std::shared_ptr<AudioClip> winSound;
    std::shared_ptr<AudioClip> chestUnlock;

    void Awake() override;
    void Start() override;
    void UpdateVolume();

    void ButtonClickedSound();
    void SwipePageSound();
    void CyclePlanetSound();
    // The clip at `medalId`; ids without a clip play nothing.
    void MedalSound(int medalId);
    void EquipShipSound();
    void EquipSuitSound();
    void WinSound();
    void ChestUnlock();

private:
    void PlayOnce(const std::shared_ptr<AudioClip>& clip);
};
