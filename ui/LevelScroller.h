// LevelScroller: the vertical carousel of planet cards. It registers the level catalogue, makes
// one card per planet, snaps the focused card to the centre and decides at the end of a drag
// which card becomes focused; the cards wrap around endlessly.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/EventHandlers.h"
#include "progression/Missions.h"

#include <memory>
#include <vector>

class LevelSelectionPlanet;
class RectTransform;

class LevelScroller : public Behaviour, public IBeginDragHandler, public IEndDragHandler {
public:
    static inline Ref<LevelScroller> instance;

    float minAmountToReFocus = 120.0f;
    float distBetweenObjects = LevelSelectionPlanetSpacing();
    int startWithId = -1;
    float lerpSpeed = 9.0f;
    std::shared_ptr<const Missions> missions;
    std::vector<Ref<LevelSelectionPlanet>> objects;
    Ref<LevelSelectionPlanet> tempObject;
    Ref<RectTransform> content;
    bool stop = true;
    bool firstRun = false;
    int blockCounter = 1;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

    bool IsFocused(const LevelSelectionPlanet* card) const;
    void SetFocuse(LevelSelectionPlanet* card);
    const MissionBlock* GetFocuseMission() const;
    int GetFocuseId() const;
    // The focus decision at the end of a drag.
    void getClosest();

    static float LevelSelectionPlanetSpacing();

private:
    void CreateCards();
    bool cardsMade = false;
};
