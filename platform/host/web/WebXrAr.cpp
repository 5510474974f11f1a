// The WebXR AR service; see the header.
// The JavaScript in EM_JS/EM_ASM bodies is not C++: the formatter leaves this file as written.
// clang-format off
#include "platform/host/web/WebXrAr.h"

#include "platform/core/Log.h"
#include "platform/host/web/WebHost.h"

#include <emscripten.h>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace {
// What the page writes for each XR frame, in floats: pose found, the view's camera matrix, its
// projection, the layer's viewport size and framebuffer, then the hits' matrices.
constexpr int maxHits = 4;
// The JavaScript in onFrame writes these slots as plain numbers, so a change here has to be made
// there too. A 4x4 matrix takes 16 floats: the pose at 1 runs up to 17, the projection from there
// up to 33, and the hits' matrices follow from 37.
constexpr int poseAt = 1, projectionAt = 17, widthAt = 33, heightAt = 34, framebufferAt = 35, hitCountAt = 36, hitsAt = 37;
// Holds 37 + 16 * 4 = 101 floats. It is static because the page keeps its address from
// web_xr_install on and writes through it on each XR frame.
float frameData[hitsAt + 16 * maxHits];

EM_JS(int, web_xr_present, (), { return navigator.xr && typeof navigator.xr.isSessionSupported === 'function' ? 1 : 0; });

// The session's JavaScript half. Each step reports back through the exported web_xr_* calls.
EM_JS(void, web_xr_install, (float* frame, int hitSlots), {
    var xr = Module['webXr'] = { session: null, wanted: false, local: null, viewer: null, hitSource: null };
    var overlay = function() { return document.getElementById('xr-overlay'); };
    xr.check = function() {
        var answered = false;
        var answer = function(ok) { if (!answered) { answered = true; _web_xr_answer(ok ? 1 : 0); } };
        // The browser's call can throw at once instead of rejecting its promise; both ways end as
        // "not supported", and `answered` lets only the first answer through.
        try {
            navigator.xr.isSessionSupported('immersive-ar').then(answer, function() { answer(false); });
        } catch (e) { answer(false); }
    };
    var fail = function(e) {
        console.warn('AR session: ' + (e && e.name ? e.name + ': ' + e.message : e));
        var s = xr.session;
        // Cleared before end() so that the session's 'end' listener finds another value here and
        // keeps quiet; the failure is then reported once, by the call below.
        xr.session = null;
        if (s) s.end().catch(function() {});
        _web_xr_ended(1);
    };
    var onFrame = function(time, frame) {
        var session = frame.session;
        // A callback left over from a session that is no longer current asks for no further frame,
        // which ends its loop.
        if (session !== xr.session) return;
        session.requestAnimationFrame(onFrame);
        var layer = session.renderState.baseLayer;
        // Turns the byte address into a float index (4 bytes each). The view is made anew each
        // frame because growing the WebAssembly memory would leave a kept one stale.
        var f = HEAPF32.subarray(xr.frame >> 2, (xr.frame >> 2) + 37 + 16 * hitSlots);
        var pose = frame.getViewerPose(xr.local);
        // The pose flag is cleared first and set last. Without a pose, slots 1 to 34 still hold an
        // earlier frame's values, so the reader has to check the flag before using them.
        f[0] = 0;
        if (pose && pose.views.length) {
            var view = pose.views[0];
            f.set(view.transform.matrix, 1);
            f.set(view.projectionMatrix, 17);
            var vp = layer.getViewport(view);
            f[33] = vp.width; f[34] = vp.height;
            f[0] = 1;
        }
        // The layer's framebuffer joins the GL library's table, so the renderer can bind it by
        // number like its own (null is the page's canvas).
        var fb = layer.framebuffer, id = 0;
        if (fb) {
            // A framebuffer object gets its number once; when the session hands out the same
            // object again, the number is reused and the table doesn't grow.
            if (!fb.name) { fb.name = GL.getNewId(GL.framebuffers); GL.framebuffers[fb.name] = fb; }
            id = fb.name;
        }
        f[35] = id;
        var results = xr.hitSource ? frame.getHitTestResults(xr.hitSource) : [];
        var n = 0;
        for (var i = 0; i < results.length && n < hitSlots; i++) {
            var hit = results[i].getPose(xr.local);
            // A hit that can't be placed in the local space is skipped without leaving a gap, so n
            // is exactly the number of matrices written.
            if (hit) { f.set(hit.transform.matrix, 37 + 16 * n); n++; }
        }
        f[36] = n;
        // The camera image shows where nothing is drawn: clears are transparent in the session.
        var clearColor = GLctx.clearColor;
        GLctx.clearColor = function(r, g, b, a) { clearColor.call(GLctx, r, g, b, 0); };
        // The game's whole frame runs inside this call. The `finally` puts the real clearColor
        // back even if it throws; otherwise the page's own clears would stay transparent and each
        // frame would wrap the last wrapper.
        try { _web_xr_frame(time); } finally { GLctx.clearColor = clearColor; }
    };
    xr.frame = frame;
    xr.start = function() {
        xr.wanted = true;
        var root = overlay();
        // Without hit-test the browser refuses the session, while a missing optional feature still
        // lets it start.
        var options = { requiredFeatures: ['hit-test'], optionalFeatures: ['dom-overlay', 'local-floor'] };
        if (root) options.domOverlay = { root: root };
        var session;
        navigator.xr.requestSession('immersive-ar', options).then(function(s) {
            session = s;
            // stop() may have been called while the browser was still asking the user. The session
            // is then ended before it is stored or listened to, so nothing about it is reported.
            if (!xr.wanted) { s.end().catch(function() {}); return null; }
            xr.session = s;
            s.addEventListener('end', function() {
                var root = overlay();
                if (root) root.style.display = 'none';
                // Passes only for the current session. stop() leaves xr.session in place, so an
                // end asked for by the game is reported from here as well; OnSessionEnded tells
                // the two apart by sessionOn.
                if (xr.session !== s) return;
                xr.session = null; xr.hitSource = null;
                _web_xr_ended(0);
            });
            // An XRWebGLLayer can only be built on a context that has been made XR compatible, so
            // the layer waits for this promise.
            return GLctx.makeXRCompatible().then(function() {
                s.updateRenderState({ baseLayer: new XRWebGLLayer(s, GLctx, { antialias: false, alpha: true, depth: true, stencil: true }) });
                return s.requestReferenceSpace('local');
            }).then(function(local) {
                xr.local = local;
                return s.requestReferenceSpace('viewer');
            }).then(function(viewer) {
                xr.viewer = viewer;
                return s.requestHitTestSource({ space: viewer });
            }).then(function(source) {
                // The session may have ended during the steps above; its end has been handled by
                // then, and a start must not be reported after it.
                if (xr.session !== s) return null;
                xr.hitSource = source;
                var root = overlay();
                if (root) root.style.display = 'block';
                // Reported before the first frame is requested, so the host has already switched
                // to XR frames when that frame arrives.
                _web_xr_started();
                s.requestAnimationFrame(onFrame);
                return null;
            });
        }).catch(function(e) { if (!xr.session || xr.session === session) fail(e); });
    };
    xr.stop = function() {
        xr.wanted = false;
        var s = xr.session;
        if (s) s.end().catch(function() {});
    };
});

EM_JS(void, web_xr_check, (), { Module['webXr'].check(); });
EM_JS(void, web_xr_start, (), { Module['webXr'].start(); });
EM_JS(void, web_xr_stop, (), { Module['webXr'].stop(); });
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void web_xr_answer(int supported)
{
    // Promises and session events can settle after the service is destroyed; `live` is null then
    // and the call is dropped.
    if (WebXrAr::live != nullptr)
        WebXrAr::live->OnAnswer(supported != 0);
}
EMSCRIPTEN_KEEPALIVE void web_xr_started()
{
    if (WebXrAr::live != nullptr)
        WebXrAr::live->OnSessionStarted();
}
EMSCRIPTEN_KEEPALIVE void web_xr_ended(int failed)
{
    if (WebXrAr::live != nullptr)
        WebXrAr::live->OnSessionEnded(failed != 0);
}
EMSCRIPTEN_KEEPALIVE void web_xr_frame(double time)
{
    if (WebXrAr::live != nullptr)
        WebXrAr::live->OnFrame(time, frameData);
}
}

WebXrAr::WebXrAr(WebHost& host_) : host(host_)
{
    live = this;
    web_xr_install(frameData, maxHits);
}

WebXrAr::~WebXrAr()
{
    if (sessionOn)
        web_xr_stop();
    host.SetXrFrames(false);
    if (live == this)
        live = nullptr;
}

bool WebXrAr::BrowserHasXr() { return web_xr_present() != 0; }

void WebXrAr::CheckAvailability()
{
    if (state != ArSessionState::None)
        return;
    // Set before asking: if the browser's call throws, the answer comes back inside web_xr_check,
    // and OnAnswer changes the state only while a check is pending.
    state = ArSessionState::CheckingAvailability;
    web_xr_check();
}

void WebXrAr::OnAnswer(bool supported)
{
    if (state == ArSessionState::CheckingAvailability)
        state = supported ? ArSessionState::Ready : ArSessionState::Unsupported;
    Log::Info(std::string("AR: the browser ") + (supported ? "offers" : "does not offer") + " immersive-ar sessions");
}

void WebXrAr::SetSessionEnabled(bool on)
{
    if (on == sessionOn)
        return;
    sessionOn = on;
    hits.clear();
    if (on) {
        if (state == ArSessionState::Ready)
            state = ArSessionState::SessionInitializing;
        web_xr_start();
        return;
    }
    if (state == ArSessionState::SessionInitializing || state == ArSessionState::SessionTracking)
        state = ArSessionState::Ready;
    // The page's own frames take over at once, without waiting for the session's 'end' event,
    // which comes later.
    host.SetXrFrames(false);
    web_xr_stop();
}

void WebXrAr::OnSessionStarted()
{
    // From now on the session's frames drive the game (a phone stops the page's own frames).
    host.SetXrFrames(true);
}

void WebXrAr::OnSessionEnded(bool failed)
{
    host.SetXrFrames(false);
    hits.clear();
    // Read before it is cleared. SetSessionEnabled(false) has already made it false, so only an
    // end the game did not ask for counts as lost.
    const bool lost = sessionOn;
    sessionOn = false;
    if (state == ArSessionState::SessionInitializing || state == ArSessionState::SessionTracking)
        state = ArSessionState::Ready;
    if (lost) {
        Log::Warning(failed ? "AR: the browser could not start the session; back to the normal view"
                            : "AR: the browser ended the session; back to the normal view");
        if (onSessionLost)
            onSessionLost();
    }
}

void WebXrAr::Update(float /*unscaledDeltaTime*/) {}

// For example, (1, 2, -3) in metres becomes (10, 20, 30) in game units.
Vector3 WebXrAr::ToGame(const Vector3& p) { return Vector3(p.x, p.y, -p.z) * unitsPerMetre; }

ArPose WebXrAr::ToGame(const float* m)
{
    const Matrix4 matrix = glm::make_mat4(m);
    const Quaternion q = glm::quat_cast(glm::mat3(matrix));
    ArPose pose;
    pose.position = ToGame(Vector3(matrix[3]));
    // Mirroring z reverses turns about x and y and keeps those about z. A quarter turn to the left
    // is +90 degrees about y in WebXR and -90 degrees here.
    pose.rotation = Quaternion(q.w, -q.x, -q.y, q.z);
    return pose;
}

void WebXrAr::OnFrame(double time, const float* frame)
{
    if (!sessionOn)
        return;
    int width = host.width(), height = host.height();
    if (frame[0] != 0.0f) {
        cameraPose = ToGame(frame + poseAt);
        // The first frame with a pose starts tracking. A later frame without one leaves both the
        // state and the last cameraPose as they are.
        if (state == ArSessionState::SessionInitializing)
            state = ArSessionState::SessionTracking;
        // The lens: the projection's vertical field of view (its [1][1] is 1 / tan(fov / 2)).
        if (Camera* camera = rigCamera.Get(); camera != nullptr && frame[projectionAt + 5] > 0.0f)
            camera->fieldOfView = 2.0f * std::atan(1.0f / frame[projectionAt + 5]) * 180.0f / 3.14159265f;
        width = static_cast<int>(frame[widthAt]);
        height = static_cast<int>(frame[heightAt]);
    }
    hits.clear();
    // Keeps the loop inside the four matrices that frameData has room for.
    const int count = std::clamp(static_cast<int>(frame[hitCountAt]), 0, maxHits);
    for (int i = 0; i < count; ++i)
        hits.push_back(ToGame(frame + hitsAt + 16 * i));
    // Comes last so that the game's frame sees this frame's pose, lens and hits. It also runs
    // without a pose, with the host's own size.
    host.XrFrame(time, static_cast<int>(frame[framebufferAt]), width, height);
}

std::vector<ArPose> WebXrAr::Raycast(const Ray& ray) const
{
    if (!sessionOn || hits.empty())
        return {};
    // The session tests the ray through the view's centre: a ray along it gets those hits as
    // they are. Any other ray meets the planes of those hits near where they were found.
    // (A camera's ray starts on its near plane: what counts is that its line passes the lens.)
    const Vector3 ahead = cameraPose.rotation * Vec3::forward;
    const Vector3 direction = Vec3::Normalized(ray.direction);
    const Vector3 toLens = cameraPose.position - ray.origin;
    // Removing the part of toLens that lies along the ray leaves the lens's distance from the
    // ray's line. It must be under 0.01 * 10 = 0.1 units (1 cm), and the direction within 2
    // degrees of straight ahead.
    const bool centre = glm::length(toLens - glm::dot(toLens, direction) * direction) < 0.01f * unitsPerMetre &&
                        glm::dot(direction, ahead) > std::cos(2.0f * 3.14159265f / 180.0f);
    std::vector<std::pair<float, ArPose>> found;
    for (const ArPose& hit : hits) {
        if (centre) {
            found.emplace_back(glm::length(hit.position - ray.origin), hit);
            continue;
        }
        const Vector3 normal = hit.rotation * Vec3::up;
        const float along = glm::dot(ray.direction, normal);
        // The ray runs almost parallel to the surface, and dividing by `along` would give a huge
        // or infinite distance.
        if (std::fabs(along) < 1e-5f)
            continue;
        // Counted in lengths of ray.direction. From 20 units above a floor with direction (0, -2,
        // 0), it is -20 / -2 = 10, and the sort key below becomes 10 * 2 = 20 units. A negative
        // value means the plane is behind the origin.
        const float distance = glm::dot(hit.position - ray.origin, normal) / along;
        if (distance < 0.0f)
            continue;
        ArPose at = hit;
        at.position = ray.GetPoint(distance);
        // The plane has no edge but the real surface does, so a point more than 0.75 * 10 = 7.5
        // units from the measured hit is not trusted.
        if (glm::length(at.position - hit.position) <= surfaceReachMetres * unitsPerMetre)
            found.emplace_back(distance * glm::length(ray.direction), at);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ArPose> sorted;
    for (const auto& [distance, pose] : found)
        sorted.push_back(pose);
    return sorted;
}

void WebXrAr::BuildCameraFeed(Transform& parent)
{
    // OnFrame writes the device's field of view to this camera, and leaves the lens alone when
    // there is none.
    rigCamera = parent.gameObject().GetComponentInChildren<Camera>(true);
}
// clang-format on
