// AppOptions: parsing and checking the command line.
#include "platform/core/Log.h"
#include "app/AppOptions.h"

#include <cerrno>
#include <cstdlib>

namespace {
// A whole decimal number in [lo, hi], or nothing.
std::optional<int> ParseInt(const std::string& text, int lo, int hi)
{
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v < lo || v > hi)
        return std::nullopt;
    return static_cast<int>(v);
}
} // namespace

const char* AppOptions::Usage()
{
    return "usage: cubehoard [--data-dir DIR] [--level ID] [--screenshot FILE.png] [--frames N] [--size WxH] [--headless] [--title-id ID] [--backend-url URL] [--cloud-settings FILE]";
}

Result<AppOptions> AppOptions::Parse(const std::vector<std::string>& args)
{
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> Result<std::string> {
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0)
                return Error{a + " needs " + what};
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--data-dir") {
            auto v = value("a folder");
            if (!v)
                return v.TakeError();
            o.dataDir = *v;
        } else if (a == "--level") {
            auto v = value("a level id");
            if (!v)
                return v.TakeError();
            o.level = *v;
        } else if (a == "--screenshot") {
            auto v = value("a file name");
            if (!v)
                return v.TakeError();
            o.screenshot = *v;
        } else if (a == "--frames") {
            auto v = value("a number of frames");
            if (!v)
                return v.TakeError();
            auto n = ParseInt(*v, 1, 1000000);
            if (!n)
                return Error{"--frames needs a whole number from 1 to 1000000, not \"" + *v + "\""};
            o.frames = *n;
        } else if (a == "--size") {
            auto v = value("WIDTHxHEIGHT");
            if (!v)
                return v.TakeError();
            const size_t x = v->find('x');
            auto w = x == std::string::npos ? std::nullopt : ParseInt(v->substr(0, x), 16, 8192);
            auto h = x == std::string::npos ? std::nullopt : ParseInt(v->substr(x + 1), 16, 8192);
            if (!w || !h)
                return Error{"--size needs WIDTHxHEIGHT in pixels (16 to 8192 each), not \"" + *v + "\""};
            o.width = *w;
            o.height = *h;
        } else if (a == "--title-id" || a == "--backend-url" || a == "--cloud-settings") {
            // The cloud's settings, passed on as they are; the cloud checks them.
            auto v = value("VALUE");
            if (!v)
                return v.TakeError();
            o.cloudArgs.push_back(a);
            o.cloudArgs.push_back(*v);
        } else {
            return Error{"unknown argument \"" + a + "\""};
        }
    }
    if (o.headless && !o.screenshot.empty())
        return Error{"--screenshot draws a picture and needs the window host; drop --headless "
                     "(SDL_VIDEODRIVER=offscreen renders without a display)"};
    return o;
}
