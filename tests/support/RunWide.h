// One reset of every run-wide value the game keeps between scenes and levels (the engine, input,
// time, the loader, the level manager, the save record, the start-up services and bundles, the
// content folders, the remembered panels and the UI sounds), so each test starts as a fresh run
// of the game does. Fixtures call it in SetUp and TearDown instead of keeping lists of their own,
// which drift apart as run-wide values are added.
#pragma once

namespace support {
void ResetRunWide();
}  // namespace support
