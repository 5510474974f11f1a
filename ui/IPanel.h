// IPanel: a popup of a menu page that the bottom bar closes when the page changes.
#pragma once

class IPanel {
public:
    virtual ~IPanel() = default;
    virtual void ClosePanel() = 0;
};
