// A stand-in for the browser's WebXR interface (headless chromium has no AR device), injected
// before any page script. Tests steer it through window.__xrStandIn:
//   answer: 'supported' | 'unsupported' | 'never' (isSessionSupported never settles)
//   setHit([x, y, z]) / setHit(null): the surface the viewer's centre ray meets (metres, WebXR's
//     right-handed space), or none
//   viewer, pitch: the viewer's position (metres) and downward tilt (degrees); sessionsRequested, lastOptions, layerOptions: what the page asked
(() => {
  const M = (x = 0, y = 0, z = 0) => new Float32Array([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1]);
  const rigid = (m) => ({
    matrix: m, position: { x: m[12], y: m[13], z: m[14], w: 1 }, orientation: { x: 0, y: 0, z: 0, w: 1 },
    get inverse() { return rigid(M(-m[12], -m[13], -m[14])); },
  });
  // A phone's lens: 60 degrees high.
  const f = 1 / Math.tan(Math.PI / 6);
  const projection = new Float32Array([f * 390 / 844, 0, 0, 0, 0, f, 0, 0, 0, 0, -1.0002, -1, 0, 0, -0.020002, 0]);
  // The viewer at `p`, tilted about its x axis by `pitch` degrees (negative: looking down).
  const viewerMatrix = (p, pitch) => {
    const a = (pitch * Math.PI) / 180, c = Math.cos(a), s = Math.sin(a);
    return new Float32Array([1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, p[0], p[1], p[2], 1]);
  };
  const mock = window.__xrStandIn = {
    answer: 'supported', hit: null, viewer: [0, 1.5, 0], pitch: 0, session: null, sessionsRequested: 0, framesRun: 0,
    lastOptions: null, layerOptions: null, activationSeen: null,
    setHit(p) { this.hit = p && M(...p); },
  };
  class Session extends EventTarget {
    constructor(o) {
      super();
      Object.assign(this, { renderState: { baseLayer: null }, inputSources: [], environmentBlendMode: 'alpha-blend',
        domOverlayState: o.domOverlay ? { type: 'screen' } : null, cbs: [], ended: false });
    }
    updateRenderState(s) { Object.assign(this.renderState, s); }
    async requestReferenceSpace(type) { return { type }; }
    async requestHitTestSource(o) { if (!o || !o.space) throw new TypeError('space'); return { cancel() {} }; }
    requestAnimationFrame(cb) { if (!this.cbs.length) requestAnimationFrame((t) => this.tick(t)); this.cbs.push(cb); return this.cbs.length; }
    tick(t) {
      if (this.ended) return;
      const cbs = this.cbs; this.cbs = []; const v = rigid(viewerMatrix(mock.viewer, mock.pitch));
      const frame = { session: this,
        getViewerPose: () => ({ transform: v, views: [{ eye: 'none', projectionMatrix: projection, transform: v }] }),
        getHitTestResults: () => (mock.hit ? [{ getPose: () => ({ transform: rigid(mock.hit) }) }] : []) };
      mock.framesRun++;
      cbs.forEach((cb) => cb(t, frame));
    }
    async end() {
      if (this.ended) return;
      this.ended = true; mock.session = null; this.dispatchEvent(new Event('end'));
    }
  }
  const xr = Object.assign(new EventTarget(), {
    isSessionSupported: (m) => (m === 'immersive-ar' && mock.answer === 'never' ? new Promise(() => {})
      : Promise.resolve(m === 'inline' || (m === 'immersive-ar' && mock.answer === 'supported'))),
    requestSession: async (m, o = {}) => {
      mock.sessionsRequested++; mock.lastOptions = o; mock.activationSeen = navigator.userActivation.isActive;
      if (m !== 'immersive-ar' || mock.answer !== 'supported') throw new DOMException('No XR hardware found.', 'NotSupportedError');
      if (!navigator.userActivation.isActive) throw new DOMException('needs a user gesture', 'SecurityError');
      if (mock.session) throw new DOMException('session active', 'InvalidStateError');
      return (mock.session = new Session(o));
    },
  });
  Object.defineProperty(Navigator.prototype, 'xr', { get: () => xr, configurable: true });
  window.XRWebGLLayer = class {
    constructor(s, gl, options) { mock.layerOptions = options || {}; this.framebuffer = null; /* null = the canvas */ this.gl = gl; }
    getViewport() { return { x: 0, y: 0, width: this.gl.drawingBufferWidth, height: this.gl.drawingBufferHeight }; }
  };
  WebGL2RenderingContext.prototype.makeXRCompatible = async () => {};
})();
