// SolarPanelTurn: a group of solar panels (its children) turning toward the camera within
// `maxAngle` about their local x and z axes; the group nearest the camera runs the motor sound
// while its panels are more than 5 degrees from where they are turning to.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <vector>

class AudioSource;

class SolarPanelTurn : public Behaviour {
public:
    std::vector<Ref<GameObject>> panels;
    float speed = 0.8f;
    float maxAngle = 45.0f;
    Ref<AudioSource> audio;
    static inline Ref<SolarPanelTurn> closestPanel;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    float ClampAngle(float rot) const;
    void UpdatePos(SolarPanelTurn* panel);
    bool Closest() const { return closest; }
    // Writing false also stops the motor.
    void SetClosest(bool value);
    GameObject* Sun() const { return sun.Get(); }

private:
    Ref<GameObject> sun;
    bool closest = false;
    float DistanceToSun() const;
};
