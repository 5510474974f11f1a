// AppLifecycle: what the window host reports about the application's life, for the game's
// pause and save logic: focus gained or lost, paused (minimised or hidden) and resumed, and the
// user asking to close the window. The headless host raises them only when a test asks it to.
#pragma once
#include "platform/core/Event.h"

struct AppLifecycle {
    // true: the window got the keyboard focus; false: it lost it.
    static inline Event<bool> focus;
    // true: minimised or hidden (the game should pause and save); false: shown again.
    static inline Event<bool> pause;
    // The window's close button (or the system) asked to quit; the loop ends after this frame.
    static inline Event<> quitRequested;
};
