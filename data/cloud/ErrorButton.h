// One button of the error dialog: label, picture chosen by index, tint, and a single press
// action that replaces any earlier one.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <functional>
#include <vector>

class ErrorButton : public Behaviour {
public:
    Ref<GameObject> content;
    Ref<Text> buttonText;
    Ref<Button> button;
    Ref<Image> buttonImage;
    std::vector<Sprite> imageSprites;

    void SetUpButton(const std::string& text, std::function<void()> call, Color color, int imageId);
    void HideButton();
};
