// ModelGraphic: draws the 3D models below its object (every MeshFilter in its children) inside
// its rectangle on a screen-space canvas, as the menus have no 3D camera of their own: seen from
// +z (a model's right is -x), turned a little so its sides show, lit from the upper left and
// fitted to the rectangle. The models' own renderers are switched off, so a 3D camera never draws
// them a second time in canvas units.
#pragma once
#include "platform/ui/Graphic.h"

class ModelGraphic : public Graphic {
public:
    // The view's turn, degrees: about the horizontal axis (looking slightly from above) and the
    // vertical one (slightly from the right).
    float tiltDegrees = 14.0f;
    float turnDegrees = 12.0f;
    // How many model units span the rectangle's shorter side; 0 fits the models' bounds to it.
    float unitsAcross = 0.0f;
    // The models' bounds come to the rectangle's middle; off, this object's origin does (models
    // that move, as a planet sliding out, are seen moving).
    bool centreOnBounds = true;

    ModelGraphic() { raycastTarget = false; }
    void Populate(UIPainter& painter) override;
};
