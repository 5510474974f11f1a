// Http in the browser: emscripten's fetch, which runs asynchronously on the main thread already.
// The browser verifies certificates itself.
#include "platform/core/Engine.h"
#include "platform/net/Http.h"

#include <emscripten/fetch.h>

#include <cstring>

namespace {
int inFlight = 0;

struct Pending {
    std::function<void(HttpResponse)> done;
    std::string body;
    std::vector<std::string> headerStorage;
    std::vector<const char*> headerPointers;
};

void Finish(emscripten_fetch_t* fetch, bool reached)
{
    auto* pending = static_cast<Pending*>(fetch->userData);
    HttpResponse response;
    if (reached && fetch->status != 0) {
        response.status = fetch->status;
        response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    } else {
        response.transportError = fetch->statusText[0] != '\0' ? fetch->statusText : "network error";
    }
    emscripten_fetch_close(fetch);
    --inFlight;
    if (pending->done)
        pending->done(std::move(response));
    delete pending;
}
}  // namespace

namespace Http {
void Send(HttpRequest request, std::function<void(HttpResponse)> done)
{
    Url url;
    if (!ParseUrl(request.url, url)) {
        HttpResponse response;
        response.transportError = "not an http(s) address: " + request.url;
        Engine::Post([done, response] { done(response); });
        return;
    }
    auto* pending = new Pending{std::move(done), std::move(request.body), {}, {}};
    pending->headerStorage.push_back("Content-Type");
    pending->headerStorage.push_back(request.contentType);
    for (auto& [name, value] : request.headers) {
        pending->headerStorage.push_back(name);
        pending->headerStorage.push_back(value);
    }
    for (const std::string& s : pending->headerStorage)
        pending->headerPointers.push_back(s.c_str());
    pending->headerPointers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, request.method.c_str(), sizeof attr.requestMethod - 1);
    // REPLACE: straight to the network. Without it emscripten first looks the address up in its
    // IndexedDB download cache, which no call to the backend is ever in, and in a busy page that
    // look-up held each request back by a frame or more.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.requestHeaders = pending->headerPointers.data();
    attr.requestData = pending->body.data();
    attr.requestDataSize = pending->body.size();
    attr.timeoutMSecs = static_cast<unsigned long>(request.timeoutSeconds * 1000.0f);
    attr.userData = pending;
    attr.onsuccess = [](emscripten_fetch_t* f) { Finish(f, true); };
    attr.onerror = [](emscripten_fetch_t* f) { Finish(f, f->status != 0); };
    ++inFlight;
    emscripten_fetch(&attr, request.url.c_str());
}

HttpResponse SendBlocking(const HttpRequest&)
{
    HttpResponse response;
    response.transportError = "blocking requests are not available in the browser";
    return response;
}

int InFlight() { return inFlight; }
void SetCaBundle(const std::string&) {}
}  // namespace Http
