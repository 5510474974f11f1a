// GLFunctions: the OpenGL ES 3 entry points the renderer uses, one pointer each, loaded at run
// time through the host's loader (SDL_GL_GetProcAddress). Nothing links a GL library, and the
// same calls serve an ES 3 context and a desktop 3.3 core one.
#pragma once
#define GL_GLES_PROTOTYPES 1
#include <GLES3/gl3.h>

// The list is laid out by hand: the formatter does not settle on one layout for it.
// clang-format off
#define CUBEHOARD_GL_FUNCTIONS(X) \
    X(GetString) X(GetError) X(Viewport) X(ClearColor) X(Clear) X(ClearStencil) X(Enable) X(Disable) \
    X(BlendFunc) X(BlendFuncSeparate) X(DepthFunc) X(DepthMask) X(CullFace) X(FrontFace) X(ColorMask) \
    X(StencilFunc) X(StencilOp) X(StencilMask) X(Scissor) X(PolygonOffset) X(CreateShader) \
    X(ShaderSource) X(CompileShader) X(GetShaderiv) X(GetShaderInfoLog) X(CreateProgram) X(AttachShader) \
    X(LinkProgram) X(GetProgramiv) X(GetProgramInfoLog) X(DeleteShader) X(DeleteProgram) X(UseProgram) \
    X(GetUniformLocation) X(BindAttribLocation) X(Uniform1i) X(Uniform1f) X(Uniform2f) X(Uniform3f) \
    X(Uniform4f) X(UniformMatrix4fv) X(UniformMatrix3fv) X(GenVertexArrays) X(BindVertexArray) \
    X(DeleteVertexArrays) X(GenBuffers) X(BindBuffer) X(BufferData) X(BufferSubData) X(DeleteBuffers) \
    X(EnableVertexAttribArray) X(DisableVertexAttribArray) X(VertexAttribPointer) X(VertexAttrib4f) \
    X(DrawElements) X(DrawElementsInstanced) X(VertexAttribDivisor) X(DrawArrays) X(GenTextures) X(BindTexture) X(TexImage2D) X(TexParameteri) \
    X(DeleteTextures) X(ActiveTexture) X(PixelStorei) X(ReadPixels) X(Finish) X(GetIntegerv) \
    X(GenFramebuffers) X(BindFramebuffer) X(FramebufferTexture2D) X(CheckFramebufferStatus) \
    X(DeleteFramebuffers) X(BlitFramebuffer)
// clang-format on

namespace gl {
#define CUBEHOARD_GL_DECLARE(name) inline decltype(&::gl##name) name = nullptr;
CUBEHOARD_GL_FUNCTIONS(CUBEHOARD_GL_DECLARE)
#undef CUBEHOARD_GL_DECLARE

using Loader = void* (*)(const char* name);
// Loads every pointer; false (and the first missing name in `missing`) when one is absent.
bool Load(Loader loader, const char** missing = nullptr);
}  // namespace gl
