// GLRenderer: passes, uploads and the per-frame gathering of what to draw.
#include "platform/render/gl/GLRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Overlay.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkyBackground.h"
#include "platform/render/gl/Shaders.h"
#include "platform/time/Time.h"
#include "platform/ui/UIDrawList.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

namespace {
// Turns the scene into GL draws, one frame per call of Render. Gather uploads changed meshes and
// sorts what is visible into the opaque, xrayed and blended lists, which the passes draw in that
// order, after the sky and before the UI. SetView must run before Gather, which measures distances
// from the camera, and DrawOpaque before the other two passes, which test against its depth. The
// passes share GL state: SetMaterial skips its work while boundMaterial and boundMode match, so
// code that alters a material's uniforms or culling must reset boundMaterial.
struct SceneVertex {
    float pos[3];
    float normal[3];
    float color[4];
    float uv[2];
};

// The GPU copy of one mesh. The weak pointer lets the cache notice a freed mesh without keeping it
// alive, and vao == 0 means that no GL objects exist yet.
struct GpuMesh {
    std::weak_ptr<Mesh> source;
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint32_t version = 0;
    GLsizei indexCount = 0;
    int lastUsed = 0;
};

// Serves both scene and UI textures. UI entries leave owner empty, because they are told apart by
// id and version alone.
struct GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
    int lastUsed = 0;
    std::weak_ptr<const void> owner;
};

// These numbers reach the scene shader as uMode, so a change here needs the same change in the
// shader source.
enum Mode { ModeLit = 0, ModeUnlit = 1, ModeXray = 2, ModeGlow = 3, ModeTransparent = 4 };

// Returns 0 on failure, which GL does not use as a shader name, and puts the compiler's log in
// error. The caller owns the shader on success.
GLuint Compile(GLenum kind, const std::string& source, std::string& error)
{
    GLuint s = gl::CreateShader(kind);
    const char* text = source.c_str();
    gl::ShaderSource(s, 1, &text, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed, so it is a valid string even if the driver writes nothing; a longer log is cut
        // to fit.
        char log[2048] = {};
        gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}

// Builds a program from two shaders. The header goes in front of both sources because GLSL wants
// its #version line before any other code. `what` only names the program in error messages.
Result<GLuint> Link(const std::string& header, const char* vs, const char* fs, const char* what)
{
    std::string error;
    GLuint v = Compile(GL_VERTEX_SHADER, header + vs, error);
    if (v == 0)
        return Error{std::string("render: the ") + what + " vertex shader does not compile: " + error};
    GLuint f = Compile(GL_FRAGMENT_SHADER, header + fs, error);
    if (f == 0) {
        gl::DeleteShader(v);
        return Error{std::string("render: the ") + what + " fragment shader does not compile: " + error};
    }
    GLuint p = gl::CreateProgram();
    gl::AttachShader(p, v);
    gl::AttachShader(p, f);
    gl::LinkProgram(p);
    // A shader deleted while attached lives on until its program goes, so from here on deleting
    // the program is enough, also when linking failed.
    gl::DeleteShader(v);
    gl::DeleteShader(f);
    GLint ok = 0;
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetProgramInfoLog(p, sizeof log, nullptr, log);
        gl::DeleteProgram(p);
        return Error{std::string("render: the ") + what + " shaders do not link: " + log};
    }
    return p;
}

// Records the SceneVertex layout in the bound vertex array, reading from the buffer bound to
// GL_ARRAY_BUFFER, so both must be bound first. With 4-byte floats the stride is 48 and the
// offsets are 0, 12, 24 and 40.
void SetSceneAttributes()
{
    const GLsizei stride = sizeof(SceneVertex);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SceneVertex, pos)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SceneVertex, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SceneVertex, color)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SceneVertex, uv)));
}

// One copy's placement in an instanced draw: its model matrix and normal matrix, as the uniforms
// of a single draw would carry them.
struct InstanceData {
    // Both matrices are column by column, as glm stores them, and packed without gaps: 25 floats,
    // so 100 bytes per copy.
    float model[16];
    float normal[9];
};
// A matrix attribute takes one location per column: the model matrix uses 4 to 7 and the normal
// matrix 8 to 10, right after the four vertex attributes at 0 to 3.
constexpr GLuint instanceModelLocation = 4, instanceNormalLocation = 8;

SceneVertex MakeVertex(const Vector3& p, const Vector3& n, const Color& c, const Vector2& uv)
{
    return {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}, {uv.x, uv.y}};
}

void Uniform(GLint loc, const Color& c) { gl::Uniform4f(loc, c.r, c.g, c.b, c.a); }
// Drops alpha and scales the rest by k, which is how the ambient colours get their intensity.
void Uniform3(GLint loc, const Color& c, float k = 1.0f) { gl::Uniform3f(loc, c.r * k, c.g * k, c.b * k); }
void Uniform(GLint loc, const Vector3& v) { gl::Uniform3f(loc, v.x, v.y, v.z); }

// One renderer's mesh to draw in the opaque or see-through pass.
struct MeshItem {
    MeshRenderer* renderer;
    const Material* material;
    // Points into the meshes map. Later uploads in the same frame may grow that map, but
    // std::unordered_map does not move its elements, so the pointer holds until ForgetUnused
    // erases the entry.
    GpuMesh* mesh;
    int order;      // materials in the order the frame first met them, after their render queue
    int meshOrder;  // within a material, meshes likewise: copies of one mesh draw as one
    int sequence;   // scene order, the last word (std::stable_sort would allocate every frame)
};

enum class BlendKind { Mesh, Particles, Line };

// One thing to blend. `mesh` and `model` matter for BlendKind::Mesh alone; particles and lines
// carry null and identity, and their geometry is built when drawn. `kind` also decides which type
// `renderer` is cast to.
struct BlendItem {
    int sequence;
    float distance;
    BlendKind kind;
    Renderer* renderer;
    const Material* material;
    GpuMesh* mesh;
    Matrix4 model;
};
}  // namespace

struct GLRenderer::Impl {
    bool gles = true;
    GLuint scene = 0, sky = 0, ui = 0;
    struct {
        // Create fills these uniform locations by position, so the order here must match its list
        // exactly: a swapped pair still compiles, and values then go to the wrong uniform.
        GLint model, viewProj, normalMat, mode, color, emission, lightDir, lightColor, ambSky, ambGround, camPos, gloss, xray,
            softDot, tex, hasTex, texST, fog, fogColor, instanced;
    } su{};
    struct {
        GLint top, bottom, accent, style, density, seed, time, res;
    } ku{};
    struct {
        GLint proj, tex, texMode;
    } uu{};
    // Holds no attributes. A core profile refuses to draw without a bound vertex array, and the
    // sky has no vertex data to put in one.
    GLuint emptyVao = 0;
    GLuint streamVao = 0, streamVbo = 0, streamIbo = 0;
    GLuint instanceVbo = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    // One white pixel, bound where there is no usable texture so that the sampler has something
    // complete to read.
    GLuint white = 0;
    // The sky is drawn into its own picture a few times a second and copied to the screen every
    // frame: its noise and stars cost more per pixel than the whole planet under software GL.
    GLuint skyFbo = 0, skyTex = 0;
    int skyWidth = 0, skyHeight = 0;
    // Time of the last sky picture; a negative value forces a new one.
    float skyDrawnAt = -1.0f;
    // The settings the cached picture was drawn with, compared as a whole to notice a change.
    std::array<float, 12> skyKey{};
    bool skyCacheBroken = false;
    // Keyed by address, which a new mesh may take over once an old one is freed; Upload compares
    // `source` to catch that.
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture*, GpuTexture> textures;
    std::unordered_map<int, GpuTexture> uiTextures;
    // Counts calls of Render and serves as the clock for lastUsed.
    int frame = 0;
    RenderStats* stats = nullptr;
    // What renderers without a material are drawn with: made with the renderer, so drawing
    // never changes the scene.
    std::shared_ptr<Material> defaultMaterial = std::make_shared<Material>("Default");

    // The frame's lists, kept from frame to frame so that drawing allocates nothing once warm.
    std::vector<MeshItem> opaque, xrayed;
    // Runs parallel to `opaque` once that is sorted: instances[i] is the placement of opaque[i].
    std::vector<InstanceData> instances;
    std::vector<BlendItem> blended;
    // The order the frame first met each material and mesh in; sorted by pointer for the look-up,
    // kept vectors so that no frame allocates (a hash map allocates a node per entry).
    std::vector<std::pair<const void*, int>> materialOrder, meshOrder;
    std::vector<SceneVertex> streamVertices;
    std::vector<uint32_t> streamIndices;
    std::vector<Vector3> linePoints;
    // The material whose uniforms are set, so a run of draws with one material sets them once.
    const Material* boundMaterial = nullptr;
    int boundMode = -1;

    // Per-frame view state.
    Matrix4 viewProj{1.0f};
    // Camera axes in world space, used to turn particles and lines towards the viewer.
    Vector3 camPos{0.0f}, camRight{1, 0, 0}, camUp{0, 1, 0}, camForward{0, 0, 1};

    // Returns the GPU copy of a mesh, filling its buffers again when the mesh is new, its version
    // changed, or a different mesh now sits at the same address. Existing GL objects are reused
    // for the new contents. The use is stamped even when nothing is uploaded, or ForgetUnused
    // would drop meshes still being drawn.
    GpuMesh* Upload(const MeshPtr& mesh)
    {
        GpuMesh& g = meshes[mesh.get()];
        const bool stale = g.vao == 0 || g.source.lock() != mesh || g.version != mesh->version();
        g.lastUsed = frame;
        if (!stale)
            return &g;
        if (g.vao == 0) {
            gl::GenVertexArrays(1, &g.vao);
            gl::GenBuffers(1, &g.vbo);
            gl::GenBuffers(1, &g.ibo);
        }
        g.source = mesh;
        g.version = mesh->version();
        std::vector<SceneVertex> v;
        v.reserve(mesh->vertices.size());
        // Attributes may be shorter than the vertex list: with 4 vertices and 2 normals, the last
        // two get (0, 1, 0). Missing colours become white and missing uvs zero.
        for (size_t i = 0; i < mesh->vertices.size(); ++i) {
            const Vector3 n = i < mesh->normals.size() ? mesh->normals[i] : Vector3(0, 1, 0);
            const Color c = i < mesh->colors.size() ? mesh->colors[i] : Color(1, 1, 1, 1);
            const Vector2 uv = i < mesh->uv.size() ? mesh->uv[i] : Vector2(0.0f);
            v.push_back(MakeVertex(mesh->vertices[i], n, c, uv));
        }
        // The vertex array must be bound first, as it remembers the index buffer bound below and
        // the attribute pointers; otherwise they would land in whichever array was bound before.
        gl::BindVertexArray(g.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(SceneVertex)), v.data(), GL_STATIC_DRAW);
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->triangles.size() * sizeof(uint32_t)),
                       mesh->triangles.data(), GL_STATIC_DRAW);
        SetSceneAttributes();
        g.indexCount = static_cast<GLsizei>(mesh->triangles.size());
        return &g;
    }

    // Returns the GL name for a texture, uploading it when needed. An address that still has a
    // living owner belongs to the same texture, so checking for expiry is enough here. The caller
    // must have checked that `pixels` covers width * height * 4 bytes, and must bind the result
    // itself, because a cache hit binds nothing.
    GLuint TextureFor(const TexturePtr& t)
    {
        GpuTexture& g = textures[t.get()];
        g.lastUsed = frame;
        if (g.id != 0 && g.version == t->version && !g.owner.expired())
            return g.id;
        if (g.id == 0)
            gl::GenTextures(1, &g.id);
        g.version = t->version;
        g.owner = std::static_pointer_cast<const void>(t);
        gl::BindTexture(GL_TEXTURE_2D, g.id);
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels.data());
        const GLint filter = t->linear ? GL_LINEAR : GL_NEAREST, wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        // There are no mipmaps, and GL's default minifying filter expects them, so without this
        // the texture would count as incomplete.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        return g.id;
    }

    // Looks at the shared slot directly rather than calling material(), which would clone and so
    // change the scene while drawing.
    const Material& MaterialOf(const Renderer& r) const
    {
        const Material* m = r.sharedMaterials.empty() ? nullptr : r.sharedMaterials[0].get();
        return m != nullptr ? *m : *defaultMaterial;
    }

    // Sets the uniforms, texture and culling for a material. The scene program must be in use.
    // Materials are compared by address, so a material edited between two draws of one frame is
    // not noticed by the second when nothing reset boundMaterial.
    void SetMaterial(const Material& m, int mode)
    {
        if (&m == boundMaterial && mode == boundMode)
            return;
        boundMaterial = &m;
        boundMode = mode;
        gl::Uniform1i(su.mode, mode);
        Uniform(su.color, m.GetColor("_Color"));
        const Color e = m.GetColor("_EmissionColor");
        gl::Uniform3f(su.emission, e.r, e.g, e.b);
        gl::Uniform1f(su.gloss, m.GetFloat("_Glossiness"));
        gl::Uniform1f(su.softDot, m.GetFloat("_SoftDot"));
        const TexturePtr tex = m.GetTexture("_MainTex");
        gl::ActiveTexture(GL_TEXTURE0);
        // TexImage2D reads the full image whatever the vector holds, so a texture with too few
        // bytes is treated as absent. A 2 by 2 texture needs 16 bytes.
        if (tex && tex->width > 0 && tex->height > 0 && tex->pixels.size() >= static_cast<size_t>(tex->width * tex->height * 4)) {
            gl::BindTexture(GL_TEXTURE_2D, TextureFor(tex));
            gl::Uniform1i(su.hasTex, 1);
            const Vector2 s = m.GetTextureScale("_MainTex"), o = m.GetTextureOffset("_MainTex");
            gl::Uniform4f(su.texST, s.x, s.y, o.x, o.y);
        } else {
            gl::BindTexture(GL_TEXTURE_2D, white);
            gl::Uniform1i(su.hasTex, 0);
        }
        if (m.doubleSided)
            gl::Disable(GL_CULL_FACE);
        else
            gl::Enable(GL_CULL_FACE);
    }

    // Draws one mesh with its placement in uniforms. SetMaterial must have run, and uInstanced
    // must be 0.
    void DrawMesh(const GpuMesh& g, const Matrix4& model)
    {
        gl::UniformMatrix4fv(su.model, 1, GL_FALSE, glm::value_ptr(model));
        // The inverse transpose keeps normals perpendicular under uneven scale. With scale (2, 1,
        // 1) a normal's x is multiplied by 0.5, not 2.
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
        gl::UniformMatrix3fv(su.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
        gl::BindVertexArray(g.vao);
        gl::DrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        stats->drawCalls++;
        stats->triangles += g.indexCount / 3;
    }

    // `count` copies of one mesh, their placements from `first` on in the instance buffer.
    void DrawInstanced(const GpuMesh& g, size_t first, size_t count)
    {
        gl::Uniform1i(su.instanced, 1);
        gl::BindVertexArray(g.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const GLsizei stride = sizeof(InstanceData);
        // The draw call below has no argument for a first instance, so the start goes into the
        // attribute pointers. For first = 3 the base is 300 bytes, and the third model column then
        // starts at 300 + 32 = 332.
        const size_t base = first * sizeof(InstanceData);
        for (GLuint c = 0; c < 4; ++c) {
            gl::EnableVertexAttribArray(instanceModelLocation + c);
            gl::VertexAttribPointer(instanceModelLocation + c, 4, GL_FLOAT, GL_FALSE, stride,
                                    reinterpret_cast<void*>(base + offsetof(InstanceData, model) + c * 4 * sizeof(float)));
            // A divisor of 1 moves the attribute on once per copy instead of once per vertex.
            gl::VertexAttribDivisor(instanceModelLocation + c, 1);
        }
        for (GLuint c = 0; c < 3; ++c) {
            gl::EnableVertexAttribArray(instanceNormalLocation + c);
            gl::VertexAttribPointer(instanceNormalLocation + c, 3, GL_FLOAT, GL_FALSE, stride,
                                    reinterpret_cast<void*>(base + offsetof(InstanceData, normal) + c * 3 * sizeof(float)));
            gl::VertexAttribDivisor(instanceNormalLocation + c, 1);
        }
        gl::DrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
        // Single draws of this mesh read their placement from the uniforms again.
        for (GLuint l = instanceModelLocation; l < instanceNormalLocation + 3; ++l)
            gl::DisableVertexAttribArray(l);
        gl::Uniform1i(su.instanced, 0);
        stats->drawCalls++;
        // GL is called once, but the triangles of each copy count: 12 triangles drawn 5 times add
        // 60.
        stats->triangles += g.indexCount / 3 * static_cast<int>(count);
    }

    // Uploads and draws geometry built on the CPU this frame. Its vertices are already in world
    // space, hence the identity matrices. Nothing happens when there are no indices, as for a line
    // with fewer than two points.
    void DrawStream(const std::vector<SceneVertex>& v, const std::vector<uint32_t>& idx)
    {
        if (idx.empty())
            return;
        gl::BindVertexArray(streamVao);
        gl::BindBuffer(GL_ARRAY_BUFFER, streamVbo);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(SceneVertex)), v.data(), GL_STREAM_DRAW);
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                       GL_STREAM_DRAW);
        const Matrix4 identity(1.0f);
        gl::UniformMatrix4fv(su.model, 1, GL_FALSE, glm::value_ptr(identity));
        const glm::mat3 nm(1.0f);
        gl::UniformMatrix3fv(su.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
        gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(idx.size()), GL_UNSIGNED_INT, nullptr);
        stats->drawCalls++;
        stats->triangles += static_cast<int>(idx.size() / 3);
    }

    // Appends one quad per particle, facing the camera. Particles simulated in local space go
    // through the object's matrix here, and their size is scaled by the x scale alone, as a quad
    // has one size.
    void BuildParticles(const ParticleSystem& ps, std::vector<SceneVertex>& v, std::vector<uint32_t>& idx)
    {
        const bool local = ps.simulationSpace == ParticleSpace::Local;
        const Matrix4 m = local ? ps.transform().localToWorldMatrix() : Matrix4(1.0f);
        const float scale = local ? ps.transform().lossyScale().x : 1.0f;
        for (const Particle& p : ps.Particles()) {
            const Vector3 c = local ? Vector3(m * Vector4(p.position, 1.0f)) : p.position;
            const float half = ps.SizeOf(p) * scale * 0.5f;
            const float a = p.rotation * Mathf::Deg2Rad;
            // Turns the camera's right and up axes by the particle's rotation, so the quad stays
            // flat to the view. At 90 degrees r points along camUp and u along -camRight.
            const Vector3 r = (camRight * std::cos(a) + camUp * std::sin(a)) * half;
            const Vector3 u = (camUp * std::cos(a) - camRight * std::sin(a)) * half;
            const Color col = ps.ColorOf(p);
            const uint32_t base = static_cast<uint32_t>(v.size());
            const Vector3 n = -camForward;
            v.push_back(MakeVertex(c - r - u, n, col, {0, 0}));
            v.push_back(MakeVertex(c + r - u, n, col, {1, 0}));
            v.push_back(MakeVertex(c + r + u, n, col, {1, 1}));
            v.push_back(MakeVertex(c - r + u, n, col, {0, 1}));
            // Two triangles that share the diagonal between corners 0 and 2; `base` shifts them
            // past the vertices already in the list.
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
                idx.push_back(base + k);
        }
    }

    // Appends a ribbon along the line: two vertices per point, set apart sideways so that the flat
    // side faces the camera. Width and colour run from start to end.
    void BuildLine(const LineRenderer& line, std::vector<SceneVertex>& v, std::vector<uint32_t>& idx)
    {
        // Into the kept buffer: WorldPoints would make a new list every frame.
        std::vector<Vector3>& pts = linePoints;
        pts.clear();
        if (line.useWorldSpace) {
            pts.assign(line.positions.begin(), line.positions.end());
        } else {
            const Matrix4 m = line.transform().localToWorldMatrix();
            for (const Vector3& p : line.positions)
                pts.push_back(Vector3(m * Vector4(p, 1.0f)));
        }
        // Repeating the first point closes the loop. Two points are left open, since closing them
        // would just run back over the same segment.
        if (line.loop && pts.size() > 2)
            pts.push_back(pts.front());
        if (pts.size() < 2)
            return;
        const uint32_t base = static_cast<uint32_t>(v.size());
        for (size_t i = 0; i < pts.size(); ++i) {
            // Goes by point index, not by length: of 5 points the third gets 0.5 wherever it lies.
            // The check above guarantees at least two points, so the divisor is not zero.
            const float t = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
            // An inner point takes its direction from both neighbours, which smooths the joint; an
            // end point stands in for its own missing neighbour.
            const Vector3 prev = pts[i == 0 ? 0 : i - 1], next = pts[std::min(i + 1, pts.size() - 1)];
            const Vector3 tangent = Vec3::Normalized(next - prev);
            Vector3 side = Vec3::Normalized(glm::cross(tangent, camPos - pts[i]));
            // A usable side has length 1. The cross product gives no direction when the line
            // points straight at the camera or neighbouring points coincide, and the camera's
            // right axis then keeps some width.
            if (glm::length(side) < 0.5f)
                side = camRight;
            const float w = Mathf::Lerp(line.startWidth, line.endWidth, t) * 0.5f;
            const Color c = Color::Lerp(line.startColor, line.endColor, t);
            v.push_back(MakeVertex(pts[i] - side * w, -camForward, c, {t, 0}));
            v.push_back(MakeVertex(pts[i] + side * w, -camForward, c, {t, 1}));
        }
        // One quad between each pair of neighbouring points, so 4 points give 3 quads. Vertices a
        // and a + 1 belong to this point, a + 2 and a + 3 to the next.
        for (uint32_t i = 0; i + 1 < pts.size(); ++i) {
            const uint32_t a = base + i * 2;
            for (uint32_t k : {0u, 1u, 3u, 0u, 3u, 2u})
                idx.push_back(a + k);
        }
    }

    // Finds or uploads a UI texture by id. Changed pixels are picked up through a new version, so
    // an edit without one is not seen.
    GLuint UITextureFor(const UITexture& t)
    {
        GpuTexture& g = uiTextures[t.id];
        g.lastUsed = frame;
        if (g.id != 0 && g.version == t.version)
            return g.id;
        if (g.id == 0)
            gl::GenTextures(1, &g.id);
        g.version = t.version;
        gl::BindTexture(GL_TEXTURE_2D, g.id);
        // Single-byte rows need this. With GL's default alignment of 4, a row 5 pixels wide would
        // be read as 8 bytes and the image would come out skewed.
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const bool alpha = t.format == UITextureFormat::A8;
        // Converted to size_t before multiplying, so large sizes do not overflow int. A 64 by 32
        // image needs 2048 bytes as A8 and 8192 as RGBA.
        const size_t need = static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * (alpha ? 1u : 4u);
        if (t.width > 0 && t.height > 0 && t.pixels.size() >= need)
            gl::TexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA, t.width, t.height, 0, alpha ? GL_RED : GL_RGBA,
                           GL_UNSIGNED_BYTE, t.pixels.data());
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return g.id;
    }

    // Draws the commands of one space. Render calls it once for World and once for Screen, and the
    // whole vertex and index list is uploaded on either call, because the commands of both spaces
    // index into the same buffers.
    void DrawUI(const UIDrawList& list, UISpace space, const Matrix4& proj, int width, int height)
    {
        bool any = false;
        for (const UIDrawCommand& c : list.commands)
            any = any || (c.space == space && c.indexCount > 0);
        if (!any || list.vertices.empty())
            return;
        gl::UseProgram(ui);
        gl::UniformMatrix4fv(uu.proj, 1, GL_FALSE, glm::value_ptr(proj));
        gl::Uniform1i(uu.tex, 0);
        gl::BindVertexArray(uiVao);
        gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UIVertex)), list.vertices.data(),
                       GL_STREAM_DRAW);
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                       list.indices.data(), GL_STREAM_DRAW);
        gl::Disable(GL_CULL_FACE);
        gl::Enable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: drawing 0.5 over 1
        // gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl::ActiveTexture(GL_TEXTURE0);
        for (const UIDrawCommand& c : list.commands) {
            // A command that reaches past the index list is skipped, since GL would read beyond
            // the buffer.
            if (c.space != space || c.indexCount == 0 || c.firstIndex + c.indexCount > list.indices.size())
                continue;
            // 0 is plain colour, 1 an RGBA texture, 2 an A8 one. A texture id that is not in the
            // list stays at 0 and draws untextured.
            int mode = 0;
            if (c.textureId != 0) {
                const UITexture* t = nullptr;
                for (const auto& tex : list.textures)
                    if (tex && tex->id == c.textureId)
                        t = tex.get();
                if (t != nullptr) {
                    gl::BindTexture(GL_TEXTURE_2D, UITextureFor(*t));
                    mode = t->format == UITextureFormat::A8 ? 2 : 1;
                }
            }
            if (mode == 0)
                gl::BindTexture(GL_TEXTURE_2D, white);
            gl::Uniform1i(uu.texMode, mode);
            // The clip is a rectangle in window pixels, so it is applied to screen commands and
            // not to those placed in the world.
            if (space == UISpace::Screen && c.clipEnabled) {
                gl::Enable(GL_SCISSOR_TEST);
                // GL rejects a negative width or height and would keep the previous rectangle, so
                // an inverted clip becomes empty instead.
                gl::Scissor(c.clip.x, c.clip.y, std::max(0, c.clip.width), std::max(0, c.clip.height));
            } else {
                gl::Disable(GL_SCISSOR_TEST);
            }
            // The start is a byte offset into the index buffer: firstIndex 6 becomes 24.
            gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                             reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
            stats->drawCalls++;
            stats->triangles += static_cast<int>(c.indexCount / 3);
        }
        gl::Disable(GL_SCISSOR_TEST);
        (void)width;
        (void)height;
    }

    // Draws the sky into whichever framebuffer is bound. With the depth test off nothing is
    // written to depth either, so the scene later covers it.
    void SkyPass(const SkyBackground& sky, int width, int height)
    {
        gl::Disable(GL_DEPTH_TEST);
        gl::Disable(GL_BLEND);
        gl::Disable(GL_CULL_FACE);
        // The parameter hides the member of the same name, which is the program.
        gl::UseProgram(this->sky);
        Uniform3(ku.top, sky.top);
        Uniform3(ku.bottom, sky.bottom);
        Uniform3(ku.accent, sky.accent);
        gl::Uniform1i(ku.style, static_cast<int>(sky.style));
        gl::Uniform1f(ku.density, sky.density);
        gl::Uniform1f(ku.seed, sky.seed);
        gl::Uniform1f(ku.time, Time::unscaledTime);
        gl::Uniform2f(ku.res, static_cast<float>(width), static_cast<float>(height));
        gl::BindVertexArray(emptyVao);
        // Three vertices without attributes; the vertex shader has to place them from the vertex
        // number.
        gl::DrawArrays(GL_TRIANGLES, 0, 3);
        stats->drawCalls++;
    }

    // Shows the sky from a cached picture, redrawing that picture when it is out of date.
    // screenFbo is the framebuffer the frame started with, which need not be 0, and it is bound
    // again on return.
    void DrawSky(const SkyBackground& sky, int width, int height, GLint screenFbo)
    {
        if (skyCacheBroken) {
            SkyPass(sky, width, height);
            return;
        }
        // The picture must match the output size, as it is copied pixel for pixel. On a resize the
        // same GL objects are kept and the texture gets new storage.
        if (skyFbo == 0 || skyWidth != width || skyHeight != height) {
            if (skyFbo == 0) {
                gl::GenFramebuffers(1, &skyFbo);
                gl::GenTextures(1, &skyTex);
            }
            gl::BindTexture(GL_TEXTURE_2D, skyTex);
            gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gl::BindFramebuffer(GL_FRAMEBUFFER, skyFbo);
            gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, skyTex, 0);
            const bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo));
            if (!complete) {
                Log::Warning("render: no off-screen picture for the sky; drawing it every frame");
                // Not tried again for the life of this renderer, so the warning appears once.
                skyCacheBroken = true;
                SkyPass(sky, width, height);
                return;
            }
            skyWidth = width;
            skyHeight = height;
            // The new storage has no contents yet, so the test below must fail over to drawing.
            skyDrawnAt = -1.0f;
        }
        const std::array<float, 12> key{sky.top.r,    sky.top.g,    sky.top.b,    sky.bottom.r, sky.bottom.g,
                                        sky.bottom.b, sky.accent.r, sky.accent.g, sky.accent.b, static_cast<float>(sky.style),
                                        sky.density,  sky.seed};
        // Ten times a second is smooth enough for twinkling stars, drifting aurora and embers.
        const float now = Time::unscaledTime;
        // A clock that ran backwards also counts, or the picture would stand still until time
        // caught up. At 60 frames a second the 0.1 limit means a redraw about every sixth frame.
        if (key != skyKey || skyDrawnAt < 0.0f || now < skyDrawnAt || now - skyDrawnAt >= 0.1f) {
            gl::BindFramebuffer(GL_FRAMEBUFFER, skyFbo);
            gl::Viewport(0, 0, width, height);
            SkyPass(sky, width, height);
            skyKey = key;
            skyDrawnAt = now;
        }
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, skyFbo);
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(screenFbo));
        // Copies colour alone, so the depth and stencil cleared earlier stay as they are for the
        // scene.
        gl::BlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo));
        // Needed because the viewport is not part of a framebuffer and may have been set for the
        // picture.
        gl::Viewport(0, 0, width, height);
    }

    // The frame's steps, in the order Render takes them.
    GLint BeginFrame(int width, int height);
    Camera* ViewCamera() const;
    void Clear(const Camera* cam) const;
    void SetView(const Camera& cam);
    void Gather(const Camera& cam);
    void SetSceneUniforms();
    void DrawOpaque();
    void DrawXrayed();
    void DrawBlended();
    void DrawOpaqueItem(const MeshItem& item);
    void EndFrame();

    // Must run after the passes, because the frame's lists point at map entries erased here;
    // Gather clears those lists before they are read again.
    void ForgetUnused()
    {
        // Every few seconds drop GPU copies nobody drew for a while (freed meshes, old UI textures).
        if (frame % 300 != 0)
            return;
        for (auto it = meshes.begin(); it != meshes.end();) {
            // With a sweep every 300 frames, an entry goes 301 to 600 frames after its last use:
            // last used at 299 it goes at 600, last used at 300 it goes at 900. A freed mesh goes
            // at the next sweep.
            if (frame - it->second.lastUsed > 300 || it->second.source.expired()) {
                gl::DeleteVertexArrays(1, &it->second.vao);
                gl::DeleteBuffers(1, &it->second.vbo);
                gl::DeleteBuffers(1, &it->second.ibo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        // Generic because the two maps have different key types.
        auto sweep = [this](auto& map) {
            for (auto it = map.begin(); it != map.end();) {
                if (frame - it->second.lastUsed > 300) {
                    gl::DeleteTextures(1, &it->second.id);
                    it = map.erase(it);
                } else {
                    ++it;
                }
            }
        };
        sweep(textures);
        sweep(uiTextures);
    }
};

// Needs a current GL context. It loads the functions, links the three programs, looks up their
// uniforms and makes the buffers the passes reuse. The first failure is returned as an Error.
Result<std::unique_ptr<GLRenderer>> GLRenderer::Create(gl::Loader loader, bool gles)
{
    const char* missing = nullptr;
    // Comes before the renderer exists, since its destructor calls GL through these pointers.
    if (!gl::Load(loader, &missing))
        return Error{std::string("render: the GL context lacks ") + (missing ? missing : "a function")};
    std::unique_ptr<GLRenderer> r(new GLRenderer());
    r->impl = std::make_unique<Impl>();
    Impl& d = *r->impl;
    d.gles = gles;
    // Points into the heap object that r owns, so it stays valid when the unique_ptr is moved to
    // the caller.
    d.stats = &r->stats;
    // ES fragment shaders have no default precision for float and do not compile without one;
    // desktop GLSL needs no such line.
    const std::string header = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    auto scene = Link(header, Shaders::sceneVertex, Shaders::sceneFragment, "scene");
    if (!scene)
        return scene.TakeError();
    auto sky = Link(header, Shaders::skyVertex, Shaders::skyFragment, "sky");
    if (!sky)
        return sky.TakeError();
    auto ui = Link(header, Shaders::uiVertex, Shaders::uiFragment, "UI");
    if (!ui)
        return ui.TakeError();
    d.scene = *scene;
    d.sky = *sky;
    d.ui = *ui;
    auto loc = [](GLuint p, const char* n) { return gl::GetUniformLocation(p, n); };
    // Same order as the fields of su. A uniform the shader does not use gives -1, which GL ignores
    // when it is set.
    d.su = {loc(d.scene, "uModel"),  loc(d.scene, "uViewProj"),  loc(d.scene, "uNormalMat"), loc(d.scene, "uMode"),
            loc(d.scene, "uColor"),  loc(d.scene, "uEmission"),  loc(d.scene, "uLightDir"),  loc(d.scene, "uLightColor"),
            loc(d.scene, "uAmbSky"), loc(d.scene, "uAmbGround"), loc(d.scene, "uCamPos"),    loc(d.scene, "uGloss"),
            loc(d.scene, "uXray"),   loc(d.scene, "uSoftDot"),   loc(d.scene, "uTex"),       loc(d.scene, "uHasTex"),
            loc(d.scene, "uTexST"),  loc(d.scene, "uFog"),       loc(d.scene, "uFogColor"),  loc(d.scene, "uInstanced")};
    d.ku = {loc(d.sky, "uTop"),     loc(d.sky, "uBottom"), loc(d.sky, "uAccent"), loc(d.sky, "uStyle"),
            loc(d.sky, "uDensity"), loc(d.sky, "uSeed"),   loc(d.sky, "uTime"),   loc(d.sky, "uRes")};
    d.uu = {loc(d.ui, "uProj"), loc(d.ui, "uTex"), loc(d.ui, "uTexMode")};

    gl::GenVertexArrays(1, &d.emptyVao);
    gl::GenBuffers(1, &d.instanceVbo);
    gl::GenVertexArrays(1, &d.streamVao);
    gl::GenBuffers(1, &d.streamVbo);
    gl::GenBuffers(1, &d.streamIbo);
    gl::BindVertexArray(d.streamVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, d.streamVbo);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.streamIbo);
    // Done once: the attribute pointers keep referring to this buffer, so DrawStream just refills
    // it.
    SetSceneAttributes();
    gl::GenVertexArrays(1, &d.uiVao);
    gl::GenBuffers(1, &d.uiVbo);
    gl::GenBuffers(1, &d.uiIbo);
    gl::BindVertexArray(d.uiVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.uiIbo);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    gl::EnableVertexAttribArray(2);
    // Colour is four bytes, normalised on the way to the shader, so 255 arrives as 1.0.
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex),
                            reinterpret_cast<void*>(offsetof(UIVertex, color)));
    // Unbound so that a later index buffer binding does not change the UI's vertex array.
    gl::BindVertexArray(0);

    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    gl::GenTextures(1, &d.white);
    gl::BindTexture(GL_TEXTURE_2D, d.white);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A GL error here is reported, but the renderer is still returned.
    if (GLenum e = gl::GetError(); e != GL_NO_ERROR)
        Log::Warning("render: GL error " + std::to_string(e) + " while setting up");
    return r;
}

// The GL context must still be current. The system goes first, so that the engine holds no
// callback into an object being taken apart.
GLRenderer::~GLRenderer()
{
    RemoveSystem();
    if (!impl)
        return;
    for (auto& [m, g] : impl->meshes) {
        gl::DeleteVertexArrays(1, &g.vao);
        gl::DeleteBuffers(1, &g.vbo);
        gl::DeleteBuffers(1, &g.ibo);
    }
    for (auto& [t, g] : impl->textures)
        gl::DeleteTextures(1, &g.id);
    for (auto& [t, g] : impl->uiTextures)
        gl::DeleteTextures(1, &g.id);
    if (impl->skyFbo != 0) {
        gl::DeleteFramebuffers(1, &impl->skyFbo);
        gl::DeleteTextures(1, &impl->skyTex);
    }
    gl::DeleteBuffers(1, &impl->instanceVbo);
    gl::DeleteProgram(impl->scene);
    gl::DeleteProgram(impl->sky);
    gl::DeleteProgram(impl->ui);
}

// Makes the engine call Render in its render phase. A second call does nothing while the system is
// registered, and registers again if the engine has dropped it. The screen size is read on each
// run, so a resize takes effect at the next frame.
void GLRenderer::InstallSystem()
{
    if (systemId != 0 && Engine::HasSystem(systemId))
        return;
    systemId = Engine::AddSystem(Engine::Phase::Render, [this] { Render(Screen::width, Screen::height); });
}

// Can be called repeatedly. The engine is asked first because it may have dropped the system
// already.
void GLRenderer::RemoveSystem()
{
    if (systemId != 0 && Engine::HasSystem(systemId))
        Engine::RemoveSystem(systemId);
    systemId = 0;
}

std::string GLRenderer::Describe() const
{
    auto str = [](GLenum e) {
        // GL returns null when it cannot answer, and building a std::string from null is
        // undefined.
        const GLubyte* s = gl::GetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_VERSION) + " / " + str(GL_RENDERER);
}

// Reads RGBA from the framebuffer bound for reading. GL starts at the bottom, so the first row
// here is the lowest one, the reverse of Texture.
std::vector<uint8_t> GLRenderer::ReadPixels(int width, int height) const
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Draws one frame and publishes its counts. Without a camera it still clears the screen and draws
// the screen UI.
void GLRenderer::Render(int width, int height)
{
    Impl& d = *impl;
    d.frame++;
    // Assigned in place, since Impl counts through a pointer to this member.
    stats = {};
    // A minimised window can report 0. A sky picture of that size would fail its completeness
    // check and switch the cache off for good.
    width = std::max(1, width);
    height = std::max(1, height);
    const GLint screenFbo = d.BeginFrame(width, height);
    Camera* cam = d.ViewCamera();
    d.Clear(cam);
    const UIDrawList* overlay = Overlay::Current();
    if (cam != nullptr) {
        const SkyBackground* skyBg = cam->GetComponent<SkyBackground>();
        if (cam->clearFlags == CameraClearFlags::Skybox && skyBg != nullptr)
            d.DrawSky(*skyBg, width, height, screenFbo);
        d.SetView(*cam);
        d.Gather(*cam);
        d.SetSceneUniforms();
        d.DrawOpaque();
        d.DrawXrayed();
        d.DrawBlended();
        if (overlay != nullptr) {
            // World UI is hidden by nearer geometry but does not write depth, since DrawBlended
            // left the depth mask off.
            gl::Enable(GL_DEPTH_TEST);
            d.DrawUI(*overlay, UISpace::World, d.viewProj, width, height);
        }
    }
    if (overlay != nullptr) {
        gl::Disable(GL_DEPTH_TEST);
        // One unit is one pixel with the origin at the bottom left, the same system the clip
        // rectangles use.
        const Matrix4 ortho = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
        d.DrawUI(*overlay, UISpace::Screen, ortho, width, height);
    }
    d.EndFrame();
    d.ForgetUnused();
    RenderStats::last = stats;
}

// Resets what would limit the clear that follows: GL applies the scissor box and the write masks
// to it. Returns the framebuffer the host has bound, so the sky can come back to it.
GLint GLRenderer::Impl::BeginFrame(int width, int height)
{
    gl::Viewport(0, 0, width, height);
    gl::Disable(GL_SCISSOR_TEST);
    gl::DepthMask(GL_TRUE);
    gl::StencilMask(0xff);
    gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GLint screenFbo = 0;
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFbo);
    return screenFbo;
}

// Falls back to the first camera in the list when there is no main one; null means there is none
// at all.
Camera* GLRenderer::Impl::ViewCamera() const
{
    if (Camera* cam = Camera::Main())
        return cam;
    std::vector<Camera*> all = Camera::allCameras();
    return all.empty() ? nullptr : all.front();
}

// Stencil must start at 0, because DrawXrayed takes 0 to mean a pixel not yet covered.
void GLRenderer::Impl::Clear(const Camera* cam) const
{
    const Color bg = cam ? cam->backgroundColor : Color(0, 0, 0, 1);
    gl::ClearColor(bg.r, bg.g, bg.b, 1.0f);
    gl::ClearStencil(0);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GLRenderer::Impl::SetView(const Camera& cam)
{
    viewProj = cam.viewProjectionMatrix();
    const Transform& ct = cam.transform();
    camPos = ct.position();
    camRight = ct.right();
    camUp = ct.up();
    camForward = ct.forward();
}

// What this camera sees, sorted into the passes: opaque meshes grouped by material (in the order
// the frame first meets each, after its render queue), the see-through ones, and what blends.
void GLRenderer::Impl::Gather(const Camera& cam)
{
    opaque.clear();
    xrayed.clear();
    blended.clear();
    int sequence = 0;
    auto next = [&sequence] { return sequence++; };
    materialOrder.clear();
    meshOrder.clear();
    // Gives each new key the next number and a known key its old one: A, B, A yields 0, 1, 0.
    // Numbering by first meeting ties the draw order to the scene rather than to addresses, which
    // differ between runs.
    auto firstMet = [](std::vector<std::pair<const void*, int>>& seen, const void* key) {
        auto it = std::lower_bound(seen.begin(), seen.end(), key, [](const auto& e, const void* k) { return e.first < k; });
        if (it == seen.end() || it->first != key)
            it = seen.insert(it, {key, static_cast<int>(seen.size())});
        return it->second;
    };
    auto orderOf = [&](const Material& m) { return firstMet(materialOrder, &m); };
    auto meshOrderOf = [&](const GpuMesh* g) { return firstMet(meshOrder, g); };
    for (MeshRenderer* r : FindObjectsOfTypeCached<MeshRenderer>()) {
        // Layer 5 is tested as bit 32 of the mask; the & 31 keeps the shift within an int.
        if (!r->enabled() || (cam.cullingMask & (1 << (r->gameObject().layer & 31))) == 0)
            continue;
        const MeshFilter* f = r->GetComponent<MeshFilter>();
        if (f == nullptr || !f->sharedMesh || f->sharedMesh->triangles.empty() || !f->sharedMesh->IsValid())
            continue;
        GpuMesh* g = Upload(f->sharedMesh);
        stats->meshRenderers++;
        const Material& m = MaterialOf(*r);
        if (m.shader == ShaderKind::Transparent || m.shader == ShaderKind::Additive) {
            const Matrix4 model = r->transform().localToWorldMatrix();
            // The distance is to the object's origin, the matrix's last column, so large or
            // overlapping shapes are sorted by that one point.
            blended.push_back({next(), glm::length(Vector3(model[3]) - camPos), BlendKind::Mesh, r, &m, g, model});
        } else if (r->xray && m.XrayActive()) {
            xrayed.push_back({r, &m, g, orderOf(m), meshOrderOf(g), next()});
        } else {
            opaque.push_back({r, &m, g, orderOf(m), meshOrderOf(g), next()});
        }
    }
    for (ParticleSystem* ps : FindObjectsOfTypeCached<ParticleSystem>())
        if (ps->enabled() && ps->particleCount() > 0) {
            // The whole system is sorted by its object's position, wherever its particles have
            // drifted.
            blended.push_back({next(), glm::length(ps->transform().position() - camPos), BlendKind::Particles, ps,
                               &MaterialOf(*ps), nullptr, Matrix4(1.0f)});
            stats->particles += ps->particleCount();
        }
    // Lines get distance 0, so they are drawn after whatever is farther, in scene order among
    // themselves.
    for (LineRenderer* l : FindObjectsOfTypeCached<LineRenderer>())
        if (l->enabled() && l->positionCount() >= 2)
            blended.push_back({next(), 0.0f, BlendKind::Line, l, &MaterialOf(*l), nullptr, Matrix4(1.0f)});
    // Puts equal material and mesh side by side. Pairs (0,0), (1,1), (0,1), (0,0) become (0,0),
    // (0,0), (0,1), (1,1), which is three draws instead of four. Sequence numbers are unique, so
    // the result is the same from std::sort as from a stable sort.
    auto byMaterial = [](const MeshItem& a, const MeshItem& b) {
        if (a.material->renderQueue != b.material->renderQueue)
            return a.material->renderQueue < b.material->renderQueue;
        if (a.order != b.order)
            return a.order < b.order;
        if (a.meshOrder != b.meshOrder)
            return a.meshOrder < b.meshOrder;
        return a.sequence < b.sequence;
    };
    std::sort(opaque.begin(), opaque.end(), byMaterial);
    std::sort(xrayed.begin(), xrayed.end(), byMaterial);
    // Transparent and glowing things, far to near.
    std::sort(blended.begin(), blended.end(), [](const BlendItem& a, const BlendItem& b) {
        return a.distance != b.distance ? a.distance > b.distance : a.sequence < b.sequence;
    });
}

// Sets what the scene passes have in common. The program must be put in use first, since the sky
// pass may have left its own there and uniforms go to the program in use.
void GLRenderer::Impl::SetSceneUniforms()
{
    gl::UseProgram(scene);
    boundMaterial = nullptr;
    gl::Uniform1i(su.instanced, 0);
    gl::UniformMatrix4fv(su.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    // Light for a scene without a main light: it falls mostly downwards and is slightly warm.
    Vector3 lightDir = Vec3::Normalized(Vector3(0.35f, -0.8f, 0.45f));
    Color lightColor(1.0f, 0.97f, 0.92f, 1.0f);
    if (const Light* sun = Light::Main()) {
        lightDir = sun->transform().forward();
        lightColor = Color(sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity);
    }
    Uniform(su.lightDir, lightDir);
    Uniform3(su.lightColor, lightColor);
    Uniform3(su.ambSky, RenderSettings::ambientSkyColor, RenderSettings::ambientIntensity);
    Uniform3(su.ambGround, RenderSettings::ambientGroundColor, RenderSettings::ambientIntensity);
    Uniform(su.camPos, camPos);
    // Packed into one vector: start, end, and 1 or 0 for fog on or off.
    gl::Uniform3f(su.fog, RenderSettings::fogStart, RenderSettings::fogEnd, RenderSettings::fog ? 1.0f : 0.0f);
    Uniform3(su.fogColor, RenderSettings::fogColor);
    gl::Uniform1i(su.tex, 0);
}

// Draws a mesh in its normal look, for lone meshes in DrawOpaque and for the visible parts in
// DrawXrayed.
void GLRenderer::Impl::DrawOpaqueItem(const MeshItem& item)
{
    SetMaterial(*item.material, item.material->shader == ShaderKind::Unlit ? ModeUnlit : ModeLit);
    DrawMesh(*item.mesh, item.renderer->transform().localToWorldMatrix());
}

void GLRenderer::Impl::DrawOpaque()
{
    // Our meshes wind counter-clockwise about their outward normals in world space; the
    // view's z flip mirrors them, so front faces arrive clockwise.
    gl::FrontFace(GL_CW);
    gl::CullFace(GL_BACK);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LESS);
    // The depth written here decides what the later passes treat as hidden.
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    // Every placement in one upload; each run of one mesh with one material is one draw.
    instances.clear();
    // Filled after sorting, so a run's first index in `opaque` is also its first index in the
    // instance buffer.
    for (const MeshItem& item : opaque) {
        const Matrix4 model = item.renderer->transform().localToWorldMatrix();
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
        InstanceData& d = instances.emplace_back();
        std::memcpy(d.model, glm::value_ptr(model), sizeof d.model);
        std::memcpy(d.normal, glm::value_ptr(nm), sizeof d.normal);
    }
    if (!instances.empty()) {
        gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)), instances.data(),
                       GL_STREAM_DRAW);
    }
    // Walks the sorted list run by run. For A A A B C it draws three instances from 0, then B at 3
    // and C at 4 as single draws, which spare the attribute setup.
    for (size_t i = 0; i < opaque.size();) {
        size_t end = i + 1;
        while (end < opaque.size() && opaque[end].material == opaque[i].material && opaque[end].mesh == opaque[i].mesh)
            ++end;
        if (end - i == 1) {
            DrawOpaqueItem(opaque[i]);
        } else {
            const Material& m = *opaque[i].material;
            SetMaterial(m, m.shader == ShaderKind::Unlit ? ModeUnlit : ModeLit);
            DrawInstanced(*opaque[i].mesh, i, end - i);
        }
        i = end;
    }
}

// Draws a flat silhouette where something hides the object, then the object itself as usual. Must
// follow DrawOpaque, whose depth tells what is hidden.
void GLRenderer::Impl::DrawXrayed()
{
    if (xrayed.empty())
        return;
    // Silhouettes where the planet hides them: only fragments behind what is drawn, each
    // pixel once (the stencil), blended flat over the cube.
    gl::Enable(GL_STENCIL_TEST);
    gl::StencilFunc(GL_EQUAL, 0, 0xff);
    // The first fragment to pass raises the pixel to 1 and the test for 0 then fails, so
    // overlapping silhouettes do not blend twice, even those of different objects.
    gl::StencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    gl::DepthFunc(GL_GREATER);
    // Writing depth under GL_GREATER would replace near depths with farther ones and let hidden
    // parts show in the normal draw below.
    gl::DepthMask(GL_FALSE);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const MeshItem& item : xrayed) {
        const Material& m = *item.material;
        SetMaterial(m, ModeXray);
        // Plain white counts as not set and gives way to the common colour.
        const Color x = m.HasProperty("_XrayColor") && m.GetColor("_XrayColor") != Color(1, 1, 1, 1) ? m.GetColor("_XrayColor")
                                                                                                     : RenderSettings::xrayColor;
        // Fade scales the alpha and is held to 0..1: alpha 0.8 with fade 0.5 gives 0.4.
        Uniform(su.xray, Color(x.r, x.g, x.b, x.a * Mathf::Clamp01(m.GetFloat("_Fade"))));
        DrawMesh(*item.mesh, item.renderer->transform().localToWorldMatrix());
    }
    gl::Disable(GL_STENCIL_TEST);
    gl::Disable(GL_BLEND);
    gl::DepthFunc(GL_LESS);
    gl::DepthMask(GL_TRUE);
    // Drawn after the silhouettes on purpose: with their own depth already present, the far side
    // of each object would count as hidden and be tinted.
    for (const MeshItem& item : xrayed)
        DrawOpaqueItem(item);
}

// Draws the blended list far to near. Depth is tested, so solid things still hide these, but not
// written, so they do not hide one another.
void GLRenderer::Impl::DrawBlended()
{
    gl::Enable(GL_BLEND);
    gl::DepthMask(GL_FALSE);
    gl::DepthFunc(GL_LEQUAL);
    for (const BlendItem& item : blended) {
        const Material& m = *item.material;
        const bool additive = m.shader == ShaderKind::Additive;
        // Adds the colour, weighted by its alpha, and leaves the target's alpha alone.
        if (additive)
            gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        const int mode = additive ? ModeGlow : ModeTransparent;
        if (item.kind == BlendKind::Mesh) {
            SetMaterial(m, mode);
            DrawMesh(*item.mesh, item.model);
            continue;
        }
        streamVertices.clear();
        streamIndices.clear();
        // Comes before the changes below, since it sets culling and uSoftDot itself and would undo
        // them.
        SetMaterial(m, mode);
        gl::Disable(GL_CULL_FACE);
        if (item.kind == BlendKind::Particles) {
            // Particles get uSoftDot = 1 unless the material both sets _SoftDot to 0 and has a
            // texture; without a texture a 0 is overruled.
            gl::Uniform1f(su.softDot,
                          m.HasProperty("_SoftDot") && m.GetFloat("_SoftDot") == 0.0f && m.GetTexture("_MainTex") ? 0.0f : 1.0f);
            // The material's own value is no longer the one set.
            boundMaterial = nullptr;
            BuildParticles(static_cast<ParticleSystem&>(*item.renderer), streamVertices, streamIndices);
        } else {
            // Culling was switched off behind the material's back.
            boundMaterial = nullptr;
            BuildLine(static_cast<LineRenderer&>(*item.renderer), streamVertices, streamIndices);
        }
        // One upload and one draw per item: joining several would break the far to near order or
        // mix materials.
        DrawStream(streamVertices, streamIndices);
    }
}

// Leaves GL ready for the next clear and forgets the bound material, which may be edited or freed
// before the next frame.
void GLRenderer::Impl::EndFrame()
{
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::BindVertexArray(0);
    boundMaterial = nullptr;
}
