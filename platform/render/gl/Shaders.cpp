// Shaders: scene surfaces (lit, unlit, see-through, glow, transparent), the planet skies and the UI.
#include "platform/render/gl/Shaders.h"

// Holds the GLSL text for three vertex and fragment pairs: scene surfaces, a full-screen sky and
// the UI. None of the strings has a #version line or a default float precision, so both must be
// put in front before compiling, with #version first; ES fragment shaders do not compile without a
// float precision. Within a pair, each fragment input must match a vertex output in name and type,
// or linking fails. Attributes are bound by the fixed location numbers and uniforms by name, so
// changing either here also means changing the code that feeds them. Integer uniforms choose the
// mode or style inside one program.
const char* const Shaders::sceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
// Instanced draws (one mesh many times with one material) carry each copy's placement here.
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMat;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform int uInstanced;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
    vec4 w = (uInstanced == 1 ? aModel : uModel) * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = (uInstanced == 1 ? aNormalMat : uNormalMat) * aNormal;
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProj * w;
}
)";

// Modes: 0 lit, 1 unlit, 2 see-through silhouette, 3 glow (additive), 4 transparent.
const char* const Shaders::sceneFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
uniform int uMode;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform float uGloss;
uniform vec4 uXray;
uniform float uSoftDot;
uniform sampler2D uTex;
uniform int uHasTex;
uniform vec4 uTexST;
uniform vec3 uFog;
uniform vec3 uFogColor;
void main() {
    vec4 base = vColor * uColor;
    if (uHasTex == 1)
        base *= texture(uTex, vUv * uTexST.xy + uTexST.zw);
    if (uSoftDot > 0.5) {
        float d = length(vUv - vec2(0.5)) * 2.0;
        float k = clamp(1.0 - d, 0.0, 1.0);
        base.a *= k * k * (3.0 - 2.0 * k);
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing)
        n = -n;
    vec3 v = normalize(uCamPos - vWorld);
    if (uMode == 2) {
        // A flat tint, a little stronger toward the outline so the shape reads.
        float rim = 1.0 - abs(dot(n, v));
        fragColor = vec4(uXray.rgb * (0.8 + 0.5 * rim), uXray.a * (0.65 + 0.35 * rim));
        return;
    }
    vec3 c = base.rgb;
    if (uMode == 0) {
        vec3 l = -uLightDir;
        float ndl = dot(n, l);
        // Wrapped diffuse keeps the shadow side soft and toy-like.
        float wrap = clamp((ndl + 0.45) / 1.45, 0.0, 1.0);
        vec3 amb = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
        vec3 h = normalize(l + v);
        float spec = pow(max(dot(n, h), 0.0), mix(10.0, 120.0, uGloss)) * uGloss * (ndl > 0.0 ? 1.0 : 0.0);
        float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.22;
        c = base.rgb * (amb * 0.62 + uLightColor * wrap * 0.68) + uLightColor * spec * 0.9 + uAmbSky * rim * base.rgb;
    }
    c += uEmission;
    if (uFog.z > 0.5) {
        float f = clamp((length(uCamPos - vWorld) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        c = mix(c, uFogColor, f);
    }
    fragColor = vec4(c, base.a);
}
)";

// Needs no vertex attributes, just a draw of three vertices starting at 0. IDs 0, 1 and 2 give p =
// (0,0), (2,0) and (0,2), which land at (-1,-1), (3,-1) and (-1,3): one triangle that covers the
// whole viewport, with vUv running from 0 to 1 across the visible part. Depth is a constant 0.0,
// not the far plane, so depth writes here would hide geometry behind it. In the fragment stage,
// stars sit in cells of 16 * scale pixels, with scale 1 at a height of 900; at amount 1 a cell is
// lit when its hash reaches 0.9, roughly one in ten.
const char* const Shaders::skyVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Styles: 0 stars, 1 aurora, 2 haze, 3 embers, 4 dusk.
const char* const Shaders::skyFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform vec3 uTop;
uniform vec3 uBottom;
uniform vec3 uAccent;
uniform int uStyle;
uniform float uDensity;
uniform float uSeed;
uniform float uTime;
uniform vec2 uRes;
float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21) + uSeed * 0.173);
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
float fbm(vec2 p) {
    return noise(p) * 0.5 + noise(p * 2.03 + 1.7) * 0.3 + noise(p * 4.1 + 3.1) * 0.2;
}
vec3 stars(vec2 px, float scale, float amount, float y) {
    vec2 q = px / (16.0 * scale);
    vec2 cell = floor(q), f = fract(q);
    float h = hash(cell);
    if (h < 1.0 - 0.10 * amount)
        return vec3(0.0);
    vec2 pos = vec2(0.2) + 0.6 * vec2(hash(cell + 1.7), hash(cell + 3.1));
    float d = length(f - pos);
    float size = 0.05 + 0.09 * hash(cell + 5.3);
    float tw = 0.65 + 0.35 * sin(uTime * (0.8 + 2.5 * hash(cell + 7.0)) + h * 40.0);
    float core = clamp(1.0 - d / size, 0.0, 1.0);
    float halo = clamp(1.0 - d / (size * 3.0), 0.0, 1.0);
    return uAccent * (core * core + 0.25 * halo * halo) * tw * (0.35 + 0.65 * y);
}
void main() {
    float y = vUv.y;
    vec3 c = mix(uBottom, uTop, smoothstep(0.0, 1.0, y));
    vec2 px = vUv * uRes;
    float scale = max(uRes.y, 1.0) / 900.0;
    vec2 asp = vec2(uRes.x / max(uRes.y, 1.0), 1.0);
    if (uStyle == 0) {
        c += stars(px, scale, uDensity, y);
        c += stars(px * 1.7 + 91.0, scale, uDensity * 0.6, y) * 0.5;
        // A faint band of the galaxy across the sky.
        float band = exp(-pow((vUv.y - 0.35 - vUv.x * 0.4) * 4.0, 2.0));
        // The noise only where the band shows: software GL pays for every pixel.
        if (band > 0.02)
            c += uTop * 1.2 * band * fbm(vUv * asp * 6.0) + vec3(0.05, 0.06, 0.12) * band;
    } else if (uStyle == 1) {
        c += stars(px, scale, uDensity * 0.7, y);
        for (int i = 0; i < 3 && y > 0.4; ++i) {
            float fi = float(i);
            float centre = 0.58 + 0.11 * fi + 0.06 * sin(vUv.x * (4.0 + fi) + uTime * 0.15 + fi * 2.0) + 0.05 * (fbm(vec2(vUv.x * 3.0 + fi, uTime * 0.05)) - 0.5);
            float d = y - centre;
            // Curtains: sharp lower edge, long soft glow upward.
            float glow = d < 0.0 ? exp(-d * d * 900.0) : exp(-d * 9.0);
            float shimmer = 0.55 + 0.45 * fbm(vec2(vUv.x * 14.0 + fi * 5.0, uTime * 0.3));
            vec3 tint = mix(uAccent, vec3(0.35, 0.55, 1.0), fi * 0.35);
            c += tint * glow * shimmer * (0.34 - 0.08 * fi);
        }
    } else if (uStyle == 2) {
        float h = fbm(vUv * asp * 2.5 + vec2(uTime * 0.01, 0.0));
        c = mix(c, uAccent, 0.16 * h * (1.0 - y * 0.5));
        vec2 sun = vec2(0.78, 0.82);
        float ds = length((vUv - sun) * asp);
        c += uAccent * (0.35 * exp(-ds * ds * 30.0) + 0.1 * exp(-ds * 3.0));
        // Floating pollen.
        c += stars(px + vec2(0.0, uTime * 8.0), scale * 1.4, uDensity * 0.35, 1.0) * 0.35;
    } else if (uStyle == 3) {
        float smoke = fbm(vUv * asp * 3.0 + vec2(uTime * 0.02, -uTime * 0.03));
        c *= 0.75 + 0.5 * smoke;
        c += uAccent * 0.35 * pow(1.0 - y, 3.0);
        vec2 q = px + vec2(sin(px.y * 0.01 + uTime) * 10.0, -uTime * 40.0 * scale);
        c += stars(q, scale * 1.3, uDensity * 0.5, 1.0 - y) * 1.2;
    } else {
        vec2 sun = vec2(0.72, 0.28);
        float ds = length((vUv - sun) * asp);
        c += uAccent * (0.55 * exp(-ds * ds * 18.0) + 0.15 * exp(-ds * 2.5));
        float clouds = fbm(vec2(vUv.x * 3.0 + uTime * 0.01, vUv.y * 9.0));
        c = mix(c, uAccent * 0.9, 0.12 * smoothstep(0.45, 0.8, clouds) * (1.0 - y));
        c += stars(px, scale, uDensity * 0.5, y) * smoothstep(0.55, 1.0, y);
    }
    vec2 e = vUv - 0.5;
    c *= 1.0 - 0.35 * dot(e, e);
    fragColor = vec4(c, 1.0);
}
)";

// The locations differ from the scene shader: here 1 is the UV and 2 the colour, while there 1 is
// the normal, 2 the colour and 3 the UV, so a vertex setup made for one does not fit the other.
// uProj alone maps positions to clip space. In the fragment stage, mode 2 reads glyph coverage
// from the red channel, so the glyph texture must keep it there; a vertex alpha of 0.5 over a
// texel of 0.5 gives 0.25, and the colour itself stays untouched. Values of uTexMode other than 1
// and 2 draw the plain vertex colour.
const char* const Shaders::uiVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 1.0);
}
)";

// Texture modes: 0 none (white), 1 RGBA, 2 alpha only (glyphs).
const char* const Shaders::uiFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
uniform int uTexMode;
void main() {
    if (uTexMode == 1)
        fragColor = vColor * texture(uTex, vUv);
    else if (uTexMode == 2)
        fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
    else
        fragColor = vColor;
}
)";
