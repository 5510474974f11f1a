// Static file resolution; see StaticFiles.h.
#include "server/StaticFiles.h"

#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace {
// Maps a URL path to a regular file under one root folder, along with its MIME type and, where the
// client accepts it, a precompressed copy. Open fixes the root as a resolved absolute path, and
// Find depends on that. Find first refuses bad segments in the text, then passes each candidate
// through Inside, which resolves links on disk and compares the result with the root. Accepts and
// MimeType work on strings alone.
std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Resolves symbolic links and relative parts. The path must exist, so a missing file gives nullopt
// here.
std::optional<std::string> RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved))
        return std::nullopt;
    return std::string(resolved);
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Every segment of the path must name a real child: ".", ".." and NUL never reach the disk.
bool SafeSegments(std::string_view path)
{
    // A NUL would end the name early in the C calls, so the path checked would differ from the
    // path opened.
    if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The <= lets a path ending in '/' finish on an empty segment. Empty segments pass, as the
    // leading slash yields one.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view segment = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (segment == "." || segment == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}
}  // namespace

Result<StaticFiles> StaticFiles::Open(const std::string& folder)
{
    std::optional<std::string> root = RealPath(folder);
    if (!root || !IsFolder(*root))
        return Error{"--static: " + folder + " is not a folder"};
    return StaticFiles(*root);
}

// Judges the resolved path, so a link inside the folder that points outside it is refused. The
// size test comes first, which keeps the index of the separator in range. With root /srv/www,
// /srv/www2/a matches the first 8 characters but has '2' where '/' is needed.
std::optional<std::string> StaticFiles::Inside(const std::string& candidate) const
{
    std::optional<std::string> real = RealPath(candidate);
    if (!real || real->size() <= rootPath.size() || real->compare(0, rootPath.size(), rootPath) != 0 ||
        (*real)[rootPath.size()] != '/')
        return std::nullopt;
    struct stat info {};
    if (stat(real->c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return real;
}

std::optional<StaticFile> StaticFiles::Find(std::string_view urlPath, std::string_view acceptEncoding) const
{
    if (urlPath.empty() || urlPath.front() != '/' || !SafeSegments(urlPath))
        return std::nullopt;
    std::string relative(urlPath.substr(1));
    std::string candidate = rootPath + "/" + relative;
    // "/" and "/docs/" already end in a slash and gain only index.html; "/docs", if it is a
    // folder, gains "/index.html".
    if (relative.empty() || relative.back() == '/' || IsFolder(candidate))
        candidate += (candidate.back() == '/' ? "" : "/") + std::string("index.html");
    // The plain file must exist: a lone .br or .gz copy is not served.
    std::optional<std::string> original = Inside(candidate);
    if (!original)
        return std::nullopt;
    // The encoded copies sit beside the name asked for, so their type is the original's.
    StaticFile file{*original, std::string(MimeType(candidate)), "", false};
    struct Coding {
        const char* name;
        const char* suffix;
    };
    // Order is preference: when both copies exist and are accepted, br wins, whatever q values the
    // client gave.
    constexpr std::array<Coding, 2> codings{{{"br", ".br"}, {"gzip", ".gz"}}};
    for (const Coding& coding : codings) {
        std::optional<std::string> copy = Inside(candidate + coding.suffix);
        if (!copy)
            continue;
        // Set even if the client accepts no copy, so the caller can tell that the reply depends on
        // the accepted encodings.
        file.hasEncodedCopies = true;
        if (file.contentEncoding.empty() && Accepts(acceptEncoding, coding.name)) {
            file.path = *copy;
            file.contentEncoding = coding.name;
        }
    }
    return file;
}

// An entry naming the coding outranks "*", wherever it stands in the list. For "gzip;q=0, *", gzip
// is refused while br is allowed through the star. An empty header accepts nothing. The coding
// must be passed in lower case, since only the header's names are lowered.
bool StaticFiles::Accepts(std::string_view acceptEncoding, std::string_view coding)
{
    bool any = false;
    bool named = false;
    std::optional<bool> namedAllowed;
    while (!acceptEncoding.empty()) {
        size_t comma = acceptEncoding.find(',');
        std::string_view item = acceptEncoding.substr(0, comma);
        acceptEncoding = comma == std::string_view::npos ? std::string_view() : acceptEncoding.substr(comma + 1);
        size_t semicolon = item.find(';');
        std::string name = Lower(Trim(item.substr(0, semicolon)));
        bool allowed = true;
        if (semicolon != std::string_view::npos) {
            std::string parameter = Lower(Trim(item.substr(semicolon + 1)));
            // Any q above zero counts as accepted; a value that is not a number reads as 0 and
            // refuses the coding.
            if (parameter.rfind("q=", 0) == 0)
                allowed = std::strtod(parameter.c_str() + 2, nullptr) > 0.0;
        }
        if (name == coding) {
            named = true;
            namedAllowed = allowed;
        } else if (name == "*") {
            any = allowed;
        }
    }
    return named ? *namedAllowed : any;
}

std::string_view StaticFiles::MimeType(std::string_view fileName)
{
    struct Type {
        std::string_view extension;
        std::string_view mime;
    };
    static constexpr Type types[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".webmanifest", "application/manifest+json"},
        {".json", "application/json"},
        {".css", "text/css; charset=utf-8"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
        {".data", "application/octet-stream"},
        {".ogg", "audio/ogg"},
        {".wav", "audio/wav"},
        {".ttf", "font/ttf"},
        {".woff2", "font/woff2"},
    };
    // With no slash, find_last_of gives npos, and adding 1 wraps to 0, which keeps the whole name.
    std::string name = Lower(fileName.substr(fileName.find_last_of('/') + 1));
    for (const Type& type : types)
        if (name.size() > type.extension.size() &&
            name.compare(name.size() - type.extension.size(), type.extension.size(), type.extension) == 0)
            return type.mime;
    return "application/octet-stream";
}
