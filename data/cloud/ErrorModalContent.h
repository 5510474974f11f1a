// One button of the error dialog: its label, what pressing it does (after the dialog is hidden),
// its tint and which of the button's pictures it shows.
#pragma once
#include "platform/core/Math.h"

#include <functional>
#include <string>

struct ErrorModalContent {
    std::string buttonText;
    std::function<void()> buttonClickedAction;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    int buttonImage = 0;

    ErrorModalContent(std::string text, std::function<void()> action, Color tint, int image)
        : buttonText(std::move(text)), buttonClickedAction(std::move(action)), color(tint), buttonImage(image)
    {}
};
