// The objects that live for the whole run, made by the first start-up scene: the music and the
// menu sounds, the lifecycle listeners, the error dialog and busy overlay, the objective and
// experience managers. A later start-up
// makes none again while they live.
#pragma once
#include "progression/CatalogueLoader.h"

namespace RunWideObjects {
// `content` may be null (no catalogue): the managers then start empty.
void Ensure(const ProgressionContent* content);
// The AR holder and the glasses toggle, where the host offers AR or glasses (Ensure makes them
// too; a level opened on its own asks for them alone).
void EnsureMixedReality();
}  // namespace RunWideObjects
