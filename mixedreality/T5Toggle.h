// T5Toggle: glasses mode follows the hardware. Every frame it asks the glasses SDK whether
// glasses are connected and switches the whole game between normal mode and glasses mode: the
// glasses rig on or off, the ordinary main camera off or on, the menu canvas into the world
// (where the glasses and the wand's pointer see it) and back, the menu input from touch and
// mouse to the wand and back; then it raises OnToggle. It also answers the level's questions
// about the wand through the GlassesService slot (play/GlassesMode.h).
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/services/GlassesService.h"
#include "play/GlassesMode.h"

class T5Toggle : public Behaviour, public GlassesService {
public:
    static inline Ref<T5Toggle> Instance;
    // The game's glasses-mode event (play/GlassesMode.h), so the screens hear it too.
    static inline Event<>& OnToggle = GlassesMode::OnToggle;
    // The rig's template, by its resource path.
    static constexpr const char* rigTemplate = "T5/Tilt Five Prototype";
    // The size of a scene's canvas on the table in glasses mode: world units per canvas unit. The
    // 1080 x 1920 design lies 6.5 by 11.5 units, its edges 5.7 units from the middle, where the
    // planet carousel's cards reach their smallest.
    static constexpr float glassesCanvasScale = 0.006f;

    Ref<GameObject> t5Rig;
    bool state = false;
    Ref<Camera> pointerCam;

    bool IsT5Active() const { return state; }
    Camera* GetPointerCam() const { return pointerCam.Get(); }
    // Among all cameras of the loaded scenes, inactive ones included, the first whose object is
    // tagged "MainCamera".
    static GameObject* FindMainCamera();
    void OnSceneLoaded(Scene& scene);
    // Gives the active scene what glasses mode switches: a canvas switcher on its first menu
    // canvas and an input-module switcher on its event system (each scene once).
    static void EquipScene();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // GlassesService, for the level's input.
    bool IsOn() const override { return state; }
    float TriggerValue() const override;
    Vector2 StickTilt() const override;
    bool ButtonOneDown() const override;
    bool ButtonTwoDown() const override;
    Ray PointerRay() const override;
    GameObject* GlassesCamera() const override;

    // A toggle on its own object, surviving scene loads.
    static T5Toggle& Create();

private:
    void SwitchOn();
    void SwitchOff();
    // The active scene's main camera off, its canvas into the world, its menu input to the wand.
    void PutSceneInGlassesMode();
    Subscription sceneLoaded;
    Subscription sceneEquip;
};
