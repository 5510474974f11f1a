// IActionObj: a device on a tile that a tap works instead of walking there (a portal's switch).
#pragma once

class IActionObj {
public:
    virtual ~IActionObj() = default;
    virtual void Interact() = 0;
    virtual bool Active() = 0;
    virtual bool CanInteract() = 0;
};
