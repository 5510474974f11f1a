// Device facts and application services: the device's unique id (made once, stored in the data
// folder), the application's id and version, the graphics level, quitting and opening a page in
// the system browser. The host may replace the quit and browser actions.
#pragma once
#include <functional>
#include <string>

namespace Device {
// A random 32-hex-digit id, generated on first use and kept in "device-id" in the data folder.
std::string UniqueIdentifier();
std::string ApplicationIdentifier();
std::string ApplicationVersion();
// A shader-model figure as engines report it (45 for GL ES 3 / GL 3.3 class hardware).
int GraphicsShaderLevel();

// Asks the application to end after the current frame.
void Quit();
bool QuitRequested();
void SetQuitHandler(std::function<void()> handler);

// Opens `url` in the system browser through the handler the host installs. Only http(s)
// addresses are opened.
void OpenURL(const std::string& url);
void SetOpenUrlHandler(std::function<void(const std::string&)> handler);
// Forgets the cached id and handlers (tests).
void Reset();
}  // namespace Device
