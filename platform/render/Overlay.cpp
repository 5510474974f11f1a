// Overlay: the installed UI draw-list source.
#include "platform/render/Overlay.h"

namespace {
Overlay::Source& Installed()
{
    static Overlay::Source source;
    return source;
}
}  // namespace

void Overlay::SetSource(Source source) { Installed() = std::move(source); }

const UIDrawList* Overlay::Current() { return Installed() ? Installed()() : nullptr; }
