// LevelSelectionPlanet: one planet card of the carousel — the planet's picture, its name and
// the medals earned on it when reached, a lock when not, a sparkle when every medal is earned.
// It grows towards the middle of the carousel (MenuPlanetSizer).
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/Missions.h"

class PlanetPicture;

class LevelSelectionPlanet : public Behaviour {
public:
    Ref<PlanetPicture> planetButton;
    Ref<Image> challengeImage, medalImage;
    Ref<Text> nameField, challengesText;
    // "Finish Moon 20 to open": the last level of the planet before, which releases this one.
    static std::string UnlockHint(int planetId);
    Ref<Image> nameBanner;
    Color lockedColour{0.35f, 0.37f, 0.45f, 1.0f};
    Ref<GameObject> lockImage, unlockedPart, particleEffectAllMedals;
    // Shown on a locked card in the medals' place: the level that opens the planet.
    Ref<GameObject> lockedPart;
    Ref<Text> unlockHint;
    const MissionBlock* missionBlock = nullptr;
    int planetId = 0;

    void SetupPlanet(const MissionBlock& block, int id);
    void ButtonClicked();
    bool Reached() const;

    static LevelSelectionPlanet& Build(Transform* parent);
    static constexpr float cardWidth = 600.0f;
    static constexpr float cardHeight = 540.0f;
};
