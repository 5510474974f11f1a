// A level number in digit models; see the header.
#include "ui/LevelNumber.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Templates.h"

// Splits a level number into one or two digits and places a model for each under this object; 17
// puts a 1 at x = 0.2 and a 7 at x = -0.2.
void LevelNumber::Start()
{
    if (levelNumber >= 0 && levelNumber <= 9) {
        Place(levelNumber, 0.0f);
    } else if (levelNumber >= 10 && levelNumber <= 99) {
        Place(levelNumber / 10, 0.2f);
        Place(levelNumber % 10, -0.2f);
    }
}

void LevelNumber::Place(int digit, float x)
{
    const std::string name = "Numbers/" + std::to_string(digit);
    GameObject* model = Templates::Instantiate(name, &transform());
    // Returning here leaves the digit out of Shown, which therefore lists just the models that
    // were really made.
    if (model == nullptr) {
        Log::Error("LevelNumber: no model \"" + name + "\"");
        return;
    }
    model->transform().localPosition = Vector3(x, -0.18f, offset + 0.6f);
    shown += static_cast<char>('0' + digit);
}

std::string LevelNumber::Shown() const { return shown; }
