// The web build's folder served at "/": a URL path becomes a file inside that folder (index.html
// for a folder), never one outside it (no "..", no NUL, no symbolic link that leads out), and
// the brotli or gzip copy made beside a file at build time is chosen when the browser accepts it.
#pragma once
#include "platform/core/Result.h"

#include <optional>
#include <string>
#include <string_view>

struct StaticFile {
    std::string path;               // the file to send (the original or its .br / .gz sibling)
    std::string contentType;        // from the original name
    std::string contentEncoding;    // "", "br" or "gzip"
    bool hasEncodedCopies = false;  // the answer varies with Accept-Encoding
};

class StaticFiles {
public:
    // The folder must exist; it is resolved once, so a later symbolic link swap of the root is moot.
    static Result<StaticFiles> Open(const std::string& folder);

    // urlPath is the decoded path of the request ("/", "/app.wasm", "/icons/a.png").
    std::optional<StaticFile> Find(std::string_view urlPath, std::string_view acceptEncoding) const;

    static std::string_view MimeType(std::string_view fileName);
    // Whether an Accept-Encoding header allows a content coding (q=0 refuses it; "*" stands for any).
    static bool Accepts(std::string_view acceptEncoding, std::string_view coding);

    const std::string& root() const { return rootPath; }

private:
    explicit StaticFiles(std::string root) : rootPath(std::move(root)) {}
    // The real path of a regular file inside the root, or nothing.
    std::optional<std::string> Inside(const std::string& candidate) const;
    std::string rootPath;
};
