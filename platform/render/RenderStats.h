// RenderStats: what drawing one frame took, counted by the GL renderer; the last frame's figures
// stay readable for the developer's frame display, which knows nothing of GL.
#pragma once

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int meshRenderers = 0;
    int particles = 0;

    // The last frame drawn (all zero before the first, and in headless runs).
    static RenderStats last;
};
