// WebAudio: the context, the worklet's queue and the mixer feeding it.
// The JavaScript in EM_JS/EM_ASM bodies is not C++: the formatter leaves this file as written.
// clang-format off
#include "platform/host/web/WebAudio.h"

#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

namespace {
int rate = 0;
std::vector<float> block;

class WebOutput : public Audio::Output {
public:
    explicit WebOutput(int sampleRate) : frequency(sampleRate) {}
    int sampleRate() const override { return frequency; }

private:
    int frequency;
};

// The page side. The worklet plays interleaved stereo blocks from its queue and reports how
// many frames it played, so the game knows how far ahead it is (about 120 ms is kept queued:
// enough to ride out a slow frame, short enough that a tap's sound still feels immediate).
EM_JS(void, web_audio_install, (), {
    if (Module['webAudio']) return;
    var state = Module['webAudio'] = { ac: null, node: null, queued: 0, consumed: 0, worklet: false };
    var processor = "registerProcessor('cubehoard-pcm', class extends AudioWorkletProcessor {" +
        "constructor() { super(); this.q = []; this.off = 0; this.n = 0; this.port.onmessage = e => this.q.push(e.data); }" +
        "process(inputs, outputs) { const L = outputs[0][0], R = outputs[0][1] || L; let played = 0;" +
        "for (let i = 0; i < L.length; i++) { if (!this.q.length) { L[i] = 0; R[i] = 0; continue; }" +
        "const b = this.q[0]; L[i] = b[this.off]; R[i] = b[this.off + 1]; this.off += 2; played++;" +
        "if (this.off >= b.length) { this.q.shift(); this.off = 0; } }" +
        "if ((this.n += played) >= 512) { this.port.postMessage(this.n); this.n = 0; } return true; } });";
    function pullFromMixer(ac) {
        var node = ac.createScriptProcessor(2048, 0, 2);
        node.onaudioprocess = function(e) {
            var L = e.outputBuffer.getChannelData(0), R = e.outputBuffer.getChannelData(1), n = L.length;
            var p = _web_audio_mix(n) >> 2, f = HEAPF32;
            for (var i = 0; i < n; i++) { L[i] = f[p + 2 * i]; R[i] = f[p + 2 * i + 1]; }
        };
        node.connect(ac.destination);
        state.node = node;
        _web_audio_started(ac.sampleRate, 0);
    }
    function start() {
        if (state.ac) { if (state.ac.state !== 'running' && !document.hidden) state.ac.resume(); return; }
        var AC = window.AudioContext || window.webkitAudioContext;
        if (!AC) return;
        var ac = state.ac = new AC({ latencyHint: 'interactive' });
        if (ac.audioWorklet && window.AudioWorkletNode) {
            var url = URL.createObjectURL(new Blob([processor], { type: 'application/javascript' }));
            ac.audioWorklet.addModule(url).then(function() {
                var node = new AudioWorkletNode(ac, 'cubehoard-pcm', { numberOfInputs: 0, outputChannelCount: [2] });
                node.port.onmessage = function(e) { state.consumed += e.data; };
                node.connect(ac.destination);
                state.node = node;
                state.worklet = true;
                _web_audio_started(ac.sampleRate, 1);
            }, function() { pullFromMixer(ac); });
        } else {
            pullFromMixer(ac);
        }
        ac.resume();
    }
    ['pointerup', 'touchend', 'mousedown', 'keydown'].forEach(function(type) { window.addEventListener(type, start, true); });
    document.addEventListener('visibilitychange', function() {
        if (!state.ac) return;
        if (document.hidden) state.ac.suspend(); else state.ac.resume();
    });
});

EM_JS(int, web_audio_space, (), {
    var s = Module['webAudio'];
    if (!s || !s.worklet || s.ac.state !== 'running') return 0;
    var ahead = s.queued - s.consumed;
    return Math.max(0, Math.round(s.ac.sampleRate * 0.12) - ahead);
});

EM_JS(void, web_audio_push, (const float* frames, int count), {
    var s = Module['webAudio'];
    var f = HEAPF32.slice(frames >> 2, (frames >> 2) + 2 * count);
    s.queued += count;
    s.node.port.postMessage(f, [f.buffer]);
});
} // namespace

extern "C" {
// The context runs: the mixer's output from now on.
EMSCRIPTEN_KEEPALIVE void web_audio_started(int sampleRate, int worklet)
{
    rate = sampleRate;
    Audio::SetOutput(std::make_unique<WebOutput>(sampleRate));
    Log::Info("audio: Web Audio at " + std::to_string(sampleRate) + " Hz" + (worklet ? "" : " (without a worklet)"));
}

// The ScriptProcessor's block: `frames` stereo frames, straight from the mixer.
EMSCRIPTEN_KEEPALIVE float* web_audio_mix(int frames)
{
    block.resize(static_cast<size_t>(frames) * 2);
    AudioMixer::Main().Mix(block.data(), frames, rate);
    return block.data();
}
}

namespace WebAudio {
void Install() { web_audio_install(); }

void Pump()
{
    if (rate == 0)
        return;
    const int frames = web_audio_space();
    if (frames <= 0)
        return;
    block.resize(static_cast<size_t>(frames) * 2);
    AudioMixer::Main().Mix(block.data(), frames, rate);
    web_audio_push(block.data(), frames);
}

int sampleRate() { return rate; }
} // namespace WebAudio
// clang-format on
