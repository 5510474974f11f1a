// LoadingScene: the controller of the loading scene every menu-to-level and level-to-menu
// change passes through. It reads the hand-off record (Loader), shows the destination's planet,
// loads the destination in the background while it logs in when needed, uploads pending
// progress, refreshes the friends' progress and saves when asked, then plays the planet's end
// animation and lets the destination replace it.
#pragma once
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneManager.h"
#include "platform/time/Routine.h"
#include "platform/ui/Image.h"

#include <functional>
#include <memory>
#include <string>

class LoadingScene : public Behaviour {
public:
    static constexpr float endAnimationSeconds = 1.2f;
    static constexpr int lowPriority = -1;

    static inline Ref<LoadingScene> instance;
    // Paints the destination planet's picture (its catalogue picture name, the planet 1..5).
    static inline std::function<void(Image& image, const std::string& pictureName, int planet)> showPlanetPicture;

    Ref<Image> planetImage;
    Ref<Animator> planetAnim;
    std::shared_ptr<AsyncOperation> async;
    bool loginDone = false;
    float loginTimeoutSeconds = 20.0f;

    void Awake() override;
    void Start() override;
    void LoginSuccess();

    // The scene being loaded ("Menu" when the record named none) and the planet shown.
    const std::string& Destination() const { return destination; }
    int PlanetShown() const { return planetShown; }

private:
    Routine LoadingRoutine();

    std::string destination;
    int planetShown = 0;
};
