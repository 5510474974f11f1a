// ObjectiveListUi: the objectives page — every objective with its progress, under the
// experience bar. Opening it completes (and rewards) the objectives that reached their targets.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class ExperienceBar;

class ObjectiveListUi : public Behaviour {
public:
    static inline Ref<ObjectiveListUi> instance;
    static ObjectiveListUi* Instance();

    Ref<Transform> content;
    Ref<ExperienceBar> expBar;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DisplayItems();

    static ObjectiveListUi& Build(Transform* page);
};
