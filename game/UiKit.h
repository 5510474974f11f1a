// Small builders for the start-up and loading screens: rectangles, pictures, labels and the
// game's lipped buttons, laid out on a portrait canvas of 1080 x 1920 reference units.
#pragma once
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <string>

namespace UiKit {
struct Place {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 pivot{0.5f, 0.5f};
};
// Stretched over the whole parent.
Place Fill();

Canvas& MakeCanvas(const std::string& name, int sortingOrder);
// The pointer routing of the scene (one per scene that has buttons).
void MakeEventSystem();
RectTransform& MakeRect(const std::string& name, Transform& parent, const Place& place);
Image& MakeImage(const std::string& name, Transform& parent, const Place& place, const Sprite& sprite, const Color& color);
Text& MakeText(const std::string& name, Transform& parent, const Place& place, const std::string& text, int size,
               const Color& color = Color(1, 1, 1, 1));
// A rounded button with a lip and a centred label.
Button& MakeButton(const std::string& name, Transform& parent, const Place& place, const std::string& label, const Color& color);
}  // namespace UiKit
