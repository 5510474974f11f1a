// Persistent key-value preferences (integers, floats, strings) in "prefs.json" in the data folder.
// Every change is written at once, atomically: preferences change at user-action frequency.
#pragma once
#include <string>

namespace Prefs {
int GetInt(const std::string& key, int fallback = 0);
float GetFloat(const std::string& key, float fallback = 0.0f);
std::string GetString(const std::string& key, const std::string& fallback = "");
bool HasKey(const std::string& key);
void SetInt(const std::string& key, int value);
void SetFloat(const std::string& key, float value);
void SetString(const std::string& key, const std::string& value);
void DeleteKey(const std::string& key);
void DeleteAll();
// Forgets what was read, so the next access reads the file of the current data folder again
// (after DataFolder::SetPath, and in tests that simulate a restart).
void Reload();
}  // namespace Prefs
