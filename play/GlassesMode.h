// The level's view of the AR glasses and their wand, and of the phone's AR session: the slots
// where the mixed-reality code installs its services (platform/services/GlassesService.h and
// ArService.h). Without one installed (the desktop) glasses mode is off and there is no AR
// holder, which every caller handles.
#pragma once
#include "platform/core/Event.h"
#include "platform/services/ArService.h"
#include "platform/services/GlassesService.h"

#include <memory>

namespace GlassesMode {
// Installed by the mixed-reality code (or a test); null on the desktop.
inline std::shared_ptr<GlassesService> service;
inline bool IsOn() { return service != nullptr && service->IsOn(); }
// Raised after every switch of glasses mode, on and off, by the glasses toggle; the menus that
// size themselves for the glasses listen to it.
inline Event<> OnToggle;
}  // namespace GlassesMode

namespace ArMode {
// The run-wide AR holder, when there is one.
inline std::shared_ptr<ArService> service;
}  // namespace ArMode
