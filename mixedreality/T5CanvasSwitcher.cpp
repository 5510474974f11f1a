// The canvas switcher; see the header.
#include "mixedreality/T5CanvasSwitcher.h"

#include "mixedreality/T5Toggle.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

// Moves a canvas between its normal placement and a flat one in the world, using values saved by
// Capture. The save happens once, in Awake or at the first switch, and must come before anything
// is overwritten. Instance looks the switcher up again whenever the cached reference is empty, so
// a failed search is repeated, with its warning, at the next call.
T5CanvasSwitcher* T5CanvasSwitcher::Instance()
{
    if (T5CanvasSwitcher* cached = instance.Get())
        return cached;
    instance = FindObjectOfType<T5CanvasSwitcher>(true);
    if (instance.Get() == nullptr)
        Log::Warning("T5CanvasSwitcher: none in the loaded scenes");
    return instance.Get();
}

void T5CanvasSwitcher::Awake()
{
    if (!captured)
        Capture();
}

void T5CanvasSwitcher::Capture()
{
    captured = true;
    canvas = GetComponent<Canvas>();
    prevRenderMode = canvas ? canvas->renderMode : RenderMode::ScreenSpaceOverlay;
    prevPosition = transform().position();
    if (const RectTransform* rect = canvas ? canvas->rectTransform() : nullptr)
        prevSize = rect->sizeDelta();
    prevScale = transform().localScale;
    prevRot = transform().rotation();
}

void T5CanvasSwitcher::SwitchToT5Mode()
{
    if (!captured)
        Capture();
    Canvas* c = canvas.Get();
    if (c == nullptr)
        return;
    c->renderMode = RenderMode::WorldSpace;
    // The canvas lies flat, face up, like the board.
    transform().SetRotation(Rotation::AngleAxis(90.0f, Vec3::right));
    // With the default values, 1080 x 1920 canvas units at 0.006 cover 6.48 x 11.52 world units.
    transform().localScale = scale;
    if (RectTransform* rect = c->rectTransform())
        rect->SetSizeDelta(size);
    transform().SetPosition(position);
}

void T5CanvasSwitcher::SwitchToNormalMode()
{
    // The canvas reference is empty until Capture has run, so an early call returns here and never
    // applies the unsaved defaults.
    Canvas* c = canvas.Get();
    if (c == nullptr)
        return;
    c->renderMode = prevRenderMode;
    transform().SetRotation(prevRot);
    transform().localScale = prevScale;
    if (RectTransform* rect = c->rectTransform())
        rect->SetSizeDelta(prevSize);
    transform().SetPosition(prevPosition);
}
