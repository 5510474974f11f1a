// Shaders: the GLSL sources of the renderer, written once for both "#version 300 es" and
// "#version 330 core" (the header is prepended by GLRenderer).
#pragma once

namespace Shaders {
extern const char* const sceneVertex;
extern const char* const sceneFragment;
extern const char* const skyVertex;
extern const char* const skyFragment;
extern const char* const uiVertex;
extern const char* const uiFragment;
}  // namespace Shaders
