// Pictures covering their rectangle; see the header.
#include "scenery/BackdropCover.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

// Every frame the uv crop is worked out again from the current sizes, so a resized window or
// swapped texture needs no event. The crop is centred on the axis with too much: a 0.5 texture on
// a 2.0 rectangle shows a quarter of its height, from 0.375.
Rect BackdropCover::CoverUv(float textureAspect, float rectAspect)
{
    if (textureAspect <= 0.0f || rectAspect <= 0.0f)
        return Rect{0.0f, 0.0f, 1.0f, 1.0f};
    if (rectAspect > textureAspect) {
        const float h = textureAspect / rectAspect;
        return Rect{0.0f, (1.0f - h) * 0.5f, 1.0f, h};
    }
    const float w = rectAspect / textureAspect;
    return Rect{(1.0f - w) * 0.5f, 0.0f, w, 1.0f};
}

void BackdropCover::Update()
{
    for (const Ref<Image>& ref : pictures) {
        Image* image = ref.Get();
        const auto* rt = image != nullptr ? dynamic_cast<const RectTransform*>(&image->transform()) : nullptr;
        if (rt == nullptr || image->sprite.texture == nullptr)
            continue;
        const Rect r = rt->rect();
        const UITexture& tex = *image->sprite.texture;
        // Both heights are divisors below; a picture not laid out yet keeps its old uv.
        if (r.height <= 0.0f || tex.height <= 0)
            continue;
        image->sprite.uv = CoverUv(float(tex.width) / float(tex.height), r.width / r.height);
    }
}
