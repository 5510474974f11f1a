// The title screen's start button.
#include "ui/StartMenuControl.h"

#include "platform/core/SceneManager.h"
#include "ui/UiSounds.h"
#include "ui/Widgets.h"

// Builds a hidden start button, reveals it when SetButtons is called and, on a press, hides the
// whole area and loads the menu scene. Build has to come first, since it fills in the references
// the other two methods use.
void StartMenuControl::SetButtons()
{
    if (GameObject* b = startButton.Get())
        b->SetActive(true);
}

void StartMenuControl::StartGame()
{
    if (GameObject* a = buttonArea.Get())
        a->SetActive(false);
    UiSounds::Play("ButtonClickedSound");
    SceneManager::LoadScene("Menu");
}

StartMenuControl& StartMenuControl::Build(Transform* canvas)
{
    using namespace Widgets;
    GameObject& area = Box("ButtonArea", canvas, {0.5f, 0.0f}, {0.0f, 420.0f}, {640.0f, 200.0f});
    StartMenuControl& control = area.AddComponent<StartMenuControl>();
    // The press handler refers to control directly; control sits on the button's parent object and
    // has to exist for as long as the button can be pressed.
    Button& start = MakeButton("StartButton", &area.transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {640.0f, 200.0f}, "Play",
                               IconKind::Play, UiPalette::go, [&control] { control.StartGame(); });
    control.startButton = &start.gameObject();
    control.buttonArea = &area;
    start.gameObject().SetActive(false);
    return control;
}
