// WebSaves: IDBFS mount, read-in and coalesced copies out.
// The JavaScript in EM_JS/EM_ASM bodies is not C++: the formatter leaves this file as written.
// clang-format off
#include "platform/host/web/WebSaves.h"

#include "platform/core/Log.h"
#include "platform/storage/FileIO.h"

#include <emscripten.h>

#include <utility>

namespace {
std::function<void()>& Ready()
{
    static std::function<void()> ready;
    return ready;
}

EM_JS(void, web_saves_mount, (const char* folderName), {
    var folder = UTF8ToString(folderName);
    try { FS.mkdir(folder); } catch (e) {}
    FS.mount(IDBFS, {}, folder);
    var busy = false, again = false;
    var state = Module['saves'] = { flushes: 0, errors: 0 };
    state.flush = function() {
        if (busy) { again = true; return; }
        busy = true;
        FS.syncfs(false, function(err) {
            busy = false;
            if (err) { state.errors++; console.error('saves: cannot copy to IndexedDB', err); }
            state.flushes++;
            if (again) { again = false; state.flush(); }
        });
    };
    // Hidden covers a closed tab, a switched app and a locked phone; pagehide covers the rest.
    document.addEventListener('visibilitychange', function() { if (document.hidden) state.flush(); });
    window.addEventListener('pagehide', function() { state.flush(); });
    // Ask the browser to keep the folder when space runs short (an installed app usually may).
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function() {});
    FS.syncfs(true, function(err) {
        if (err) console.error('saves: cannot read IndexedDB; this visit is not saved', err);
        _web_saves_loaded(err ? 1 : 0);
    });
});

EM_JS(void, web_saves_flush, (), { if (Module['saves']) Module['saves'].flush(); });
EM_JS(int, web_saves_flushes, (), { return Module['saves'] ? Module['saves'].flushes : 0; });
} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void web_saves_loaded(int failed)
{
    if (failed != 0)
        Log::Warning("saves: IndexedDB is not available; progress lasts until the page closes");
    std::function<void()> ready = std::move(Ready());
    Ready() = nullptr;
    if (ready)
        ready();
}

namespace WebSaves {
void Mount(const std::string& folder, std::function<void()> ready)
{
    Ready() = std::move(ready);
    const std::string prefix = folder + "/";
    FileIO::SetChangeListener([prefix](const std::string& path) {
        if (path.compare(0, prefix.size(), prefix) == 0)
            Flush();
    });
    web_saves_mount(folder.c_str());
}

void Flush() { web_saves_flush(); }

int flushes() { return web_saves_flushes(); }
} // namespace WebSaves
// clang-format on
