// PlanetMenuModels: the planet menu's turning 3D planet. The focused card's flat picture gives its
// place to a PlanetMenuRotator whose five children are the planets as slowly spinning models:
// when the focus moves to another planet, the rotator slides the previous one out the way the
// cards go and the new one in. While a finger drags the cards, the pictures show again.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class LevelSelectionPlanet;
class ModelGraphic;
class PlanetMenuRotator;

class PlanetMenuModels : public Behaviour {
public:
    Ref<PlanetMenuRotator> rotator;
    Ref<ModelGraphic> view;

    void Update() override;
    // The planet standing in view now (0 before the first frame).
    int ShownPlanet() const { return shownPlanet; }

    // Made inside the carousel's view, before its moving content (the cards' locks and sparkles
    // stay on top of the model).
    static PlanetMenuModels& Build(Transform* carouselView);

private:
    void ShowPicture(LevelSelectionPlanet* card, bool show);
    int shownPlanet = 0;
    Ref<LevelSelectionPlanet> hiddenCard;
};
