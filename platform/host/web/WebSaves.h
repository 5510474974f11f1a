// WebSaves: the player's data folder in the browser, kept in IndexedDB. The folder is an
// in-memory file system mounted over IndexedDB (IDBFS): it is read in once before the game
// starts, and copied out after every file the game replaces (FileIO's change listener: the save,
// the preferences) and when the page is hidden, so closing the tab loses nothing that was saved.
// Copies never overlap: one asked for while another runs follows it.
#pragma once
#include <functional>
#include <string>

namespace WebSaves {
// Mounts `folder` and reads it in from IndexedDB; `ready` runs when it has been (also when
// IndexedDB is unavailable, a private window say: the game then runs on the memory copy).
void Mount(const std::string& folder, std::function<void()> ready);
// Copies the folder out to IndexedDB (soon, without waiting).
void Flush();
// Copies finished so far (tests watch it).
int flushes();
}  // namespace WebSaves
