// Variety at level start and small movements: one of several start effects (StartAnimation),
// children hidden at random (RandomObjectDelete) or scaled (scaleChildObjects), spinning
// objects (Rotate, RotateEndModel), an animator started after a random delay
// (RandomStartAnimator).
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <string>
#include <vector>

class Animator;

class StartAnimation : public Behaviour {
public:
    std::vector<std::string> particles;  // object templates
    Ref<Animator> animator;
    int rnd = -1;

    void Start() override;
};

class RandomObjectDelete : public Behaviour {
public:
    int visibleObjectsOdds = 50;  // 0..99: a child stays with probability (odds + 1) / 100

    void Start() override;
};

class scaleChildObjects : public Behaviour {
public:
    void Start() override;
};

class Rotate : public Behaviour {
public:
    Vector3 angle{0.0f};

    void Start() override;
    void Update() override;
};

class RotateEndModel : public Behaviour {
public:
    float speed = 30.0f;

    void Update() override;
};

class RandomStartAnimator : public Behaviour {
public:
    Ref<Animator> anim;
    int minDelay = 0, maxDelay = 3;

    void Start() override;
};
