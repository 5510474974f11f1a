// AppOptions: parsing and checking the command line.
#include "app/AppOptions.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {
// A whole decimal number in [lo, hi], or nothing.
std::optional<int> ParseInt(const std::string& text, int lo, int hi)
{
    // Nine digits at most keep the value under 1000000000, which fits a 32-bit int, so neither
    // strtol nor the cast can overflow. Leading zeros count too: "0000000005" is refused. Empty
    // text has to go here, because the digit loop would let it through and strtol would read it as
    // 0.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    // Stricter than strtol, which would accept "+5", " 5" or the front of "5x"; with digits alone
    // left, its end pointer is not needed.
    for (char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v < lo || v > hi)
        return std::nullopt;
    return static_cast<int>(v);
}

// "a,b,c" into its names; an error for an unknown, repeated or empty name.
Result<std::vector<std::string>> ParseMoments(const std::string& text)
{
    std::vector<std::string> names;
    size_t from = 0;
    // Each turn cuts one name and the one without a comma after it is the last. For "start,win"
    // the comma is at 5, so "start" is taken, from becomes 6 and "win" ends the loop. A trailing
    // comma leaves from at the text's end, which gives an empty name, and that fails the lookup
    // below.
    for (;;) {
        const size_t comma = text.find(',', from);
        const std::string name = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        const auto& all = AppOptions::AllMoments();
        // "device" only where asked for: a level without devices never reaches it.
        if (name != "device" && std::find(all.begin(), all.end(), name) == all.end())
            return Error{"--moments takes start, twist, walk, win and device separated by commas; \"" + name +
                         "\" is none of them (in \"" + text + "\")"};
        if (std::find(names.begin(), names.end(), name) != names.end())
            return Error{"--moments names \"" + name + "\" twice (in \"" + text + "\")"};
        names.push_back(name);
        if (comma == std::string::npos)
            return names;
        from = comma + 1;
    }
}
}  // namespace

const std::vector<std::string>& AppOptions::AllMoments()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. "device" is left out because Parse copies this list as the default for --replay.
    static const std::vector<std::string> all = {"start", "twist", "walk", "win"};
    return all;
}

std::string AppOptions::MomentFile(const std::string& screenshot, const std::string& moment)
{
    const size_t slash = screenshot.find_last_of('/');
    const size_t dot = screenshot.find_last_of('.');
    // A dot counts as an extension only inside the last path part and not as its first character.
    // "out.d/shot" has its dot at 3 before the slash at 5, so it becomes "out.d/shot-twist.png".
    // Without a slash, npos + 1 wraps to 0, so the last test also catches a bare ".shot".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        return screenshot + "-" + moment + ".png";
    return screenshot.substr(0, dot) + "-" + moment + screenshot.substr(dot);
}

const char* AppOptions::Usage()
{
    return "usage: cubehoard [--data-dir DIR] [--level ID] [--screenshot FILE.png] [--frames N] [--size WxH] [--headless] [--developer] [--replay [--moments start,twist,walk,win,device]] [--ar supported|unsupported|never] [--glasses] [--title-id ID] [--backend-url URL] [--cloud-settings FILE]";
}

// Reads the arguments left to right and stops at the first error. Rules between options wait until
// after the loop, so their order on the command line does not matter. A repeated option overwrites
// its earlier value, except the cloud's, which pile up.
Result<AppOptions> AppOptions::Parse(const std::vector<std::string>& args)
{
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the value, so the loop's own ++i then moves past it. Text starting with
        // "--" is refused as a value, so "--level --headless" reports a missing level id instead
        // of swallowing the next option. The reference a was bound before the step and still names
        // the option in errors.
        auto value = [&](const char* what) -> Result<std::string> {
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0)
                return Error{a + " needs " + what};
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--developer") {
            o.developer = true;
        } else if (a == "--replay") {
            o.replay = true;
        } else if (a == "--moments") {
            auto v = value("a list of moments");
            if (!v)
                return v.TakeError();
            auto names = ParseMoments(*v);
            if (!names)
                return names.TakeError();
            o.moments = *names;
        } else if (a == "--ar") {
            auto v = value("supported, unsupported or never");
            if (!v)
                return v.TakeError();
            if (*v != "supported" && *v != "unsupported" && *v != "never")
                return Error{"--ar needs supported, unsupported or never, not \"" + *v + "\""};
            o.ar = *v;
        } else if (a == "--glasses") {
            o.glasses = true;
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
            // The lower limit of 1 matters to the screenshot loop in Main.cpp, which saves on the
            // last frame and would write nothing with 0 frames.
            auto n = ParseInt(*v, 1, 1000000);
            if (!n)
                return Error{"--frames needs a whole number from 1 to 1000000, not \"" + *v + "\""};
            o.frames = *n;
        } else if (a == "--size") {
            auto v = value("WIDTHxHEIGHT");
            if (!v)
                return v.TakeError();
            // "540x960" splits at 3 into 540 and 960. A second x ends up in the height and fails
            // the digit check; without any x both halves stay empty and share the error below.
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
            // Option and value go in as neighbours, so the list reads like a command line of its
            // own.
            o.cloudArgs.push_back(a);
            o.cloudArgs.push_back(*v);
        } else {
            return Error{"unknown argument \"" + a + "\""};
        }
    }
    if (o.headless && !o.screenshot.empty())
        return Error{"--screenshot draws a picture and needs the window host; drop --headless "
                     "(SDL_VIDEODRIVER=offscreen renders without a display)"};
    // Has to come before the default list is filled in below, while an empty list still means that
    // --moments was not given.
    if (!o.moments.empty() && !o.replay)
        return Error{"--moments chooses the pictures of --replay; add --replay"};
    if (o.replay) {
        if (o.level.empty() || o.screenshot.empty())
            return Error{"--replay plays a level's stored solution for pictures: it needs --level ID and "
                         "--screenshot FILE.png"};
        // The optional tells "not given" apart from any number; the default of 3 is applied later,
        // by the screenshot mode itself.
        if (o.frames)
            return Error{"--frames does not go with --replay: the moments decide when the pictures are taken"};
        if (o.moments.empty())
            o.moments = AllMoments();
    }
    return o;
}
