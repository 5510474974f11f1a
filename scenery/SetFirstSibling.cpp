// Drawn first among siblings; see the header.
#include "scenery/SetFirstSibling.h"

#include "platform/core/GameObject.h"

void SetFirstSibling::Start() { transform().SetAsFirstSibling(); }
