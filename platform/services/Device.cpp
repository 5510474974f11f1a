// Device: id storage, quit flag, and the browser launcher.
#include "platform/services/Device.h"

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"

#include <cctype>
#include <cstdio>
#include <random>

namespace {
// Keeps the device id, the quit flag and the host's two handlers in one State, built on first use.
// The id comes from the cache, then from the file in the data folder, and is generated only when
// neither gives a usable one. Quitting and opening pages go through handlers the host installs
// beforehand, though the quit flag is set even without one.
struct State {
    std::string id;
    std::string idFolder;
    bool quit = false;
    std::function<void()> quitHandler;
    std::function<void(const std::string&)> openUrlHandler;
};
State& S()
{
    static State state;
    return state;
}

std::string NewId()
{
    std::random_device rd;
    std::string id;
    const char* hex = "0123456789abcdef";
    for (int i = 0; i < 32; ++i)
        id += hex[rd() % 16];
    return id;
}

// Accepts more than NewId writes: a hyphenated 36-character UUID passes too, while an empty or
// cut-off file under 8 characters does not.
bool LooksLikeId(const std::string& s)
{
    if (s.size() < 8 || s.size() > 64)
        return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '-')
            return false;
    return true;
}

}  // namespace

namespace Device {
std::string UniqueIdentifier()
{
    State& s = S();
    // The cache counts only for the folder it belongs to, so after DataFolder::SetPath changes the
    // folder the next call reads or makes that folder's id.
    if (!s.id.empty() && s.idFolder == DataFolder::Path())
        return s.id;
    const std::string path = DataFolder::Path() + "/device-id";
    s.idFolder = DataFolder::Path();
    if (FileIO::Exists(path)) {
        Result<std::string> text = FileIO::ReadText(path);
        if (text) {
            std::string id = *text;
            while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' '))
                id.pop_back();
            if (LooksLikeId(id)) {
                s.id = id;
                return s.id;
            }
        }
        Log::Warning("device id file " + path + " is unreadable; making a new id");
    }
    // The id is cached before the write, so a failed write still gives one stable id while the
    // folder stays the same.
    s.id = NewId();
    Result<void> written = FileIO::WriteAtomically(path, s.id + "\n");
    if (!written)
        Log::Error("cannot store the device id: " + written.error());
    return s.id;
}

std::string ApplicationIdentifier() { return "com.cubehoard.game"; }
std::string ApplicationVersion() { return "1.0.0"; }
int GraphicsShaderLevel() { return 45; }

void Quit()
{
    // The flag is set first, so a handler that asks QuitRequested already sees true.
    S().quit = true;
    if (S().quitHandler)
        S().quitHandler();
}
bool QuitRequested() { return S().quit; }
void SetQuitHandler(std::function<void()> handler) { S().quitHandler = std::move(handler); }

void OpenURL(const std::string& url)
{
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        Log::Warning("OpenURL: refusing a non-web address: " + url);
        return;
    }
    if (S().openUrlHandler) {
        S().openUrlHandler(url);
        return;
    }
    // The window host installs the system browser; headless runs have none.
    Log::Warning("OpenURL is not available on this host: " + url);
}
void SetOpenUrlHandler(std::function<void(const std::string&)> handler) { S().openUrlHandler = std::move(handler); }

void Reset() { S() = State{}; }
}  // namespace Device
