// AudioListener: the ears of the scene (on the camera). Sounds are not placed in space in this
// game, so the listener only carries the global volume and pause of everything heard.
#pragma once
#include "platform/core/Behaviour.h"

class AudioListener : public Behaviour {
public:
    static float volume();
    static void SetVolume(float value);
    static bool pause();
    static void SetPause(bool value);
};
