// A dialog button; see ErrorButton.h.
#include "data/cloud/ErrorButton.h"

#include "platform/core/Log.h"

// Dresses one reusable dialog button: each part is optional and skipped when its reference is
// empty, and the content is switched on last, once label, picture and action are in place.
void ErrorButton::SetUpButton(const std::string& text, std::function<void()> call, Color color, int imageId)
{
    if (Text* label = buttonText.Get())
        label->text = text;
    if (Image* picture = buttonImage.Get()) {
        // With three pictures 0 to 2 are valid; 3 or -1 keeps the current one.
        if (imageId >= 0 && imageId < static_cast<int>(imageSprites.size()))
            picture->sprite = imageSprites[static_cast<size_t>(imageId)];
        else if (!imageSprites.empty())
            Log::Warning("ErrorButton: no picture " + std::to_string(imageId) + ", keeping the current one");
    }
    if (Button* b = button.Get()) {
        // Buttons are reused, so without this an earlier dialog's action would run too.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(std::move(call));
    }
    if (GameObject* c = content.Get()) {
        if (Image* tint = c->GetComponent<Image>())
            tint->color = color;
        c->SetActive(true);
    }
}

void ErrorButton::HideButton()
{
    if (GameObject* c = content.Get())
        c->SetActive(false);
}
