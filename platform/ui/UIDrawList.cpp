// The draw list's building helpers and texture ids; see UIDrawList.h for the renderer's contract.
#include "platform/ui/UIDrawList.h"

#include <algorithm>
#include <atomic>

namespace {
// Collects vertices, indices and draw commands, and hands out texture ids. SetState opens a
// command when the state changes and AddTriangle extends the last one, so a command's indices are
// one unbroken run. Ids start at 1 because 0 means no texture, and the counter is atomic so
// textures made on different threads get different ids.
std::atomic<int> nextTextureId{1};

// Adding 0.5 rounds to nearest instead of cutting off: 0.5 becomes 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

uint32_t PackUIColor(const Color& c)
{
    return uint32_t(ToByte(c.r)) | uint32_t(ToByte(c.g)) << 8 | uint32_t(ToByte(c.b)) << 16 | uint32_t(ToByte(c.a)) << 24;
}

UITexture::UITexture() : id(nextTextureId.fetch_add(1)) {}

void UIDrawList::Clear()
{
    vertices.clear();
    indices.clear();
    commands.clear();
    textures.clear();
    currentTexture = -1;
    currentSpace = UISpace::Screen;
    currentClipEnabled = false;
    currentClip = {};
}

const UITexture* UIDrawList::FindTexture(int id) const
{
    for (const auto& t : textures)
        if (t->id == id)
            return t.get();
    return nullptr;
}

void UIDrawList::SetState(UISpace space, const std::shared_ptr<const UITexture>& texture, bool clipEnabled, const UIRectInt& clip)
{
    const int textureId = texture ? texture->id : 0;
    // The list shares ownership, so a texture stays alive until Clear even if its widget drops it.
    if (texture && FindTexture(textureId) == nullptr)
        textures.push_back(texture);
    // The clip rectangle is compared only when clipping is on, so a leftover rectangle does not
    // split a batch.
    const bool same = !commands.empty() && currentSpace == space && currentTexture == textureId &&
                      currentClipEnabled == clipEnabled && (!clipEnabled || currentClip == clip);
    currentSpace = space;
    currentTexture = textureId;
    currentClipEnabled = clipEnabled;
    currentClip = clip;
    if (same)
        return;
    // An empty command at the end is reused rather than left behind.
    if (commands.empty() || commands.back().indexCount != 0)
        commands.emplace_back();
    UIDrawCommand& cmd = commands.back();
    cmd.space = space;
    cmd.textureId = textureId;
    cmd.firstIndex = static_cast<uint32_t>(indices.size());
    cmd.indexCount = 0;
    cmd.clipEnabled = clipEnabled;
    cmd.clip = clipEnabled ? clip : UIRectInt{};
}

uint32_t UIDrawList::AddVertex(const Vector3& position, const Vector2& uv, uint32_t color)
{
    vertices.push_back(UIVertex{position, uv, color});
    return static_cast<uint32_t>(vertices.size() - 1);
}

void UIDrawList::AddTriangle(uint32_t a, uint32_t b, uint32_t c)
{
    // Without any command there is nothing to count into, so a plain untextured screen command is
    // opened.
    if (commands.empty())
        SetState(UISpace::Screen, nullptr, false, {});
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
    commands.back().indexCount += 3;
}
