// Whole-file reads and crash-safe whole-file writes.
#pragma once
#include "platform/core/Result.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace FileIO {
bool Exists(const std::string& path);
Result<std::vector<uint8_t>> ReadBytes(const std::string& path);
Result<std::string> ReadText(const std::string& path);
// Writes a sibling file ("<path>.tmp"), flushes it to disk, then renames it over `path`, so a
// crash leaves either the old file or the new one, never a torn one.
Result<void> WriteAtomically(const std::string& path, const void* data, size_t size);
Result<void> WriteAtomically(const std::string& path, const std::string& text);
Result<void> Delete(const std::string& path);
// Renames `path` aside to "<path>.<suffix>" (adding a counter when that exists); returns the new name.
Result<std::string> MoveAside(const std::string& path, const std::string& suffix);
// Called with the path after every file WriteAtomically replaced, Delete removed or MoveAside
// moved: a host whose files live in memory until it copies them out (the browser's IndexedDB)
// copies them then. Null: nobody listens.
void SetChangeListener(std::function<void(const std::string&)> listener);
}  // namespace FileIO
