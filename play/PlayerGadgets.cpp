// PlayerGadgets: showing and hiding gadgets.
#include "play/PlayerGadgets.h"

#include "platform/core/Log.h"

// Switches held gadgets on and off by their index in the list, mostly on request by message. Awake
// ties the message names to the methods, and an "Enable" or "Disable" whose argument is not an int
// is ignored.
void PlayerGadgets::Awake()
{
    HandleMessage("DisableAll", [this] { DisableAll(); });
    HandleMessage("Enable", [this](const MessageArg& arg) {
        if (const int* id = std::get_if<int>(&arg))
            Enable(*id);
    });
    HandleMessage("Disable", [this](const MessageArg& arg) {
        if (const int* id = std::get_if<int>(&arg))
            Disable(*id);
    });
}

void PlayerGadgets::Enable(int gadgetId)
{
    Log::Info("enable called");
    // An index outside the list, or a slot whose object is gone, does nothing.
    if (gadgetId >= 0 && gadgetId < static_cast<int>(gadgets.size()))
        if (GameObject* g = gadgets[static_cast<size_t>(gadgetId)].Get())
            g->SetActive(true);
}

void PlayerGadgets::Disable(int gadgetId)
{
    if (gadgetId >= 0 && gadgetId < static_cast<int>(gadgets.size()))
        if (GameObject* g = gadgets[static_cast<size_t>(gadgetId)].Get())
            g->SetActive(false);
}

void PlayerGadgets::DisableAll()
{
    for (const Ref<GameObject>& g : gadgets)
        if (GameObject* go = g.Get())
            go->SetActive(false);
}
