// The music's mixer on the audio thread: libopenmpt in wasm (the program's
// own .wasm, a second instance of it whose main never runs),
// started, changed and stopped at the sample frames the page names, so that
// each of the show's music events sounds at its tick of the schedule
// whatever the page's thread is doing.
import createZunk from './zunk.js';

const kBlock = 128;

// The runtime reads the time at start; the worklet's scope has no
// performance clock, and the mixer needs no finer one than the date's.
globalThis.performance ??= { now: () => Date.now() };
// Nor crypto: libopenmpt seeds its generators from the random device, and
// with its dither off (ours) they change nothing heard.
globalThis.crypto ??= {
  getRandomValues(array) {
    for (let i = 0; i < array.length; ++i) array[i] = Math.floor(Math.random() * 256);
    return array;
  },
};

class MixerProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    try {
      this.setUp(options);
    } catch (error) {
      this.port.postMessage({ outcome: 3, detail: `the mixer could not start (${error.message})` });
    }
  }

  // The mixer is instantiated at once, so that it is ready for the first
  // message and the first block (an OfflineAudioContext renders before any
  // promise of the worklet's could settle).
  setUp(options) {
    this.events = [];  // { type, frame, ... } in the order the show made them
    this.playing = false;
    this.port.onmessage = (event) => this.receive(event.data);
    const mixer = {
      noInitialRun: true,
      // The worklet's scope has no URL: the module is handed over compiled.
      locateFile: (path) => path,
      instantiateWasm: (imports, done) => {
        const instance = new WebAssembly.Instance(options.processorOptions.module, imports);
        done(instance);
        return instance.exports;
      },
    };
    createZunk(mixer);
    this.mixer = mixer;
    if (options.processorOptions.start) this.receive(options.processorOptions.start);
  }

  receive(message) {
    if (message.type === 'start') {
      const m = this.mixer;
      m.HEAPU8.set(message.image, m._zunk_mixer_image(message.image.length));
      if (message.file && !m._zunk_mixer_lay_out()) {
        this.port.postMessage({ outcome: 1, detail: 'the module is shorter than its header says' });
        return;
      }
      const outcome = m._zunk_mixer_start(message.rate, message.loop ? 1 : 0, ...message.volumes);
      this.port.postMessage({ outcome, detail: outcome === 0 ? '' : 'libopenmpt refused the module' });
      if (outcome !== 0) return;
    }
    this.events.push(message);
  }

  // Starts, changes or stops at frame `now`. A start that comes late is
  // mixed on from where its frame has gone, so the music keeps the schedule.
  // The page hears how late each was, in frames (0: on its frame).
  apply(event, now) {
    const m = this.mixer;
    this.port.postMessage({ applied: event.type, frame: event.frame, late: now - event.frame });
    if (event.type === 'start') {
      this.playing = true;
      for (let late = now - event.frame; late > 0; late -= kBlock) {
        m._zunk_mixer_render(Math.min(late, kBlock));
      }
    } else if (event.type === 'volumes') {
      m._zunk_mixer_volumes(...event.volumes);
    } else if (event.type === 'stop') {
      m._zunk_mixer_stop();
      this.playing = false;
    }
  }

  render(left, right, from, to) {
    if (!this.playing || to <= from) return;
    const m = this.mixer;
    const at = m._zunk_mixer_render(to - from) >> 1;
    const samples = m.HEAP16;
    for (let i = from, j = at; i < to; ++i, j += 2) {
      left[i] = samples[j] / 32768;
      right[i] = samples[j + 1] / 32768;
    }
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    const size = left.length;
    let at = 0;
    while (at < size) {
      const now = currentFrame + at;
      while (this.events.length && this.events[0].frame <= now) this.apply(this.events.shift(), now);
      const next = this.events.length ? Math.min(size, this.events[0].frame - currentFrame) : size;
      this.render(left, right, at, next);
      at = next;
    }
    return true;
  }
}

registerProcessor('zunk-mixer', MixerProcessor);
