// GLRenderer: draws the scene with OpenGL ES 3 (or desktop GL 3.3 core) from the main camera:
// the planet's sky, opaque meshes, the see-through silhouettes of hidden astronauts and ships,
// transparent and glowing things back to front, particles and lines, then the UI draw list.
// It only reads the scene. The host owns the context and makes it current before Render.
#pragma once
#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/render/RenderStats.h"
#include "platform/render/gl/GLFunctions.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Camera;
class Material;
class Mesh;
struct Texture;
struct UIDrawList;

class GLRenderer {
public:
    // Loads the GL entry points and compiles the shaders. `gles` picks the shader dialect:
    // "#version 300 es" for an ES context, "#version 330 core" for a desktop core one.
    static Result<std::unique_ptr<GLRenderer>> Create(gl::Loader loader, bool gles);
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // Draws one frame into the current framebuffer of `width` x `height` pixels.
    void Render(int width, int height);
    // Adds a Render-phase system to the frame loop that draws at Screen's size.
    void InstallSystem();
    void RemoveSystem();

    const RenderStats& lastFrame() const { return stats; }
    // The framebuffer as RGBA bytes, bottom row first (as GL reads it).
    std::vector<uint8_t> ReadPixels(int width, int height) const;
    // "OpenGL ES 3.2 Mesa ..." and the renderer's name, for the log.
    std::string Describe() const;

    struct Impl;

private:
    GLRenderer() = default;
    std::unique_ptr<Impl> impl;
    RenderStats stats;
    int systemId = 0;
};
