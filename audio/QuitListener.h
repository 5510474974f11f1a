// QuitListener: a marker on the object that belongs to the application's end; nothing reads
// more than its presence.
#pragma once
#include "platform/core/Behaviour.h"

class QuitListener : public Behaviour {};
