// BackdropCover: keeps full-screen pictures covering their rectangle without stretching: each
// shows the middle part of its texture with the rectangle's proportions (a portrait sky on a
// landscape window loses some height instead of smearing its stars sideways).
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"

#include <vector>

class BackdropCover : public Behaviour {
public:
    std::vector<Ref<Image>> pictures;

    // The part of a texture (uv, 0..1) that covers a rectangle of the given width / height.
    static Rect CoverUv(float textureAspect, float rectAspect);

    void Update() override;
};
