// The music's mixer on the audio thread: libopenmpt in wasm (the program's
// own .wasm, a second instance of it whose main never runs),
// started, changed and stopped at the sample frames the page names, so that
// each of the show's music events sounds at its tick of the schedule
// whatever the page's thread is doing.
import createZunk from './zunk.js';
import { FromMixer, SoundStart, ToMixer, reply } from './bridge.js';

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

// What the mixer's checks and starts answer, by zunk_mixer_lay_out's and
// zunk_mixer_start's numbers, in the page's words.
const kLayOut = ['', 'it is not a music module', 'the file is cut short'];
const kStart = {
  [SoundStart.kRefused]: 'the music library could not read it',
  [SoundStart.kOutOfMemory]: 'the mixer ran out of memory',
};

class MixerProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const { ready } = options.processorOptions;
    const post = (message) => this.port.postMessage(message);
    this.events = [];  // { type, frame, ... } in the order the show made them
    this.playing = false;
    this.tapped = null;
    this.port.onmessage = ({ data }) => this.receive(data);
    try {
      this.setUp(options);
      if (ready) reply(post, { id: ready }, { outcome: SoundStart.kPlaying });
    } catch (error) {
      this.mixer = null;
      if (ready) reply(post, { id: ready }, { outcome: SoundStart.kNoOutput, detail: String(error) });
    }
  }

  // The mixer is instantiated at once, so that it is ready for the first
  // message and the first block (an OfflineAudioContext renders before any
  // promise of the worklet's could settle). The runtime of Emscripten keeps
  // to itself an exception thrown while it takes the instance: it is caught
  // here, and the mixer's exports are checked before anyone is told it is ready.
  setUp(options) {
    let failure = null;
    const mixer = {
      noInitialRun: true,
      // The worklet's scope has no URL: the module is handed over compiled.
      locateFile: (path) => path,
      instantiateWasm: (imports, done) => {
        try {
          const instance = new WebAssembly.Instance(options.processorOptions.module, imports);
          done(instance);
          return instance.exports;
        } catch (error) {
          failure = error;
          throw error;
        }
      },
    };
    createZunk(mixer);
    if (failure) throw failure;
    if (typeof mixer._zunk_mixer_start !== 'function' || !mixer.HEAPU8) {
      throw new Error('the mixer has no exports after its instantiation');
    }
    this.mixer = mixer;
    if (options.processorOptions.start) this.receive(options.processorOptions.start);
  }

  receive(message) {
    const post = (m, transfer) => this.port.postMessage(m, transfer);
    try {
      if (message.type === ToMixer.tap) {
        const samples = this.tapped ? this.tapped.samples.slice(0, this.tapped.at) : new Int16Array();
        reply(post, message, { from: this.tapped?.from ?? null, origin: this.tapped?.origin ?? null, samples },
              [samples.buffer]);
        return;
      }
      if (!this.mixer) throw new Error('the mixer did not start');
      if (message.type === ToMixer.check) {
        reply(post, message, this.check(message.file));
        return;
      }
      if (message.type === ToMixer.start) {
        const outcome = this.load(message);
        reply(post, message, { outcome, detail: kStart[outcome] ?? '' });
        if (outcome !== SoundStart.kPlaying) return;
        if (message.tap) this.tapped = { origin: message.origin, at: 0, samples: new Int16Array(2 * message.tap) };
      }
      this.events.push(message);
    } catch (error) {
      if (message.id) reply(post, message, { outcome: SoundStart.kNoOutput, detail: String(error) });
      else console.warn(`zunk: the mixer could not take "${message.type}": ${error}`);
    }
  }

  // The show's image, or (`file`) a whole file to lay out first.
  load({ image, file, rate, loop, volumes }) {
    const m = this.mixer;
    m.HEAPU8.set(image, m._zunk_mixer_image(image.length));
    if (file && m._zunk_mixer_lay_out() !== 0) return SoundStart.kRefused;
    return m._zunk_mixer_start(rate, loop ? 1 : 0, ...volumes);
  }

  // A whole file, laid out by the player's rules and loaded as the show
  // would load it, then let go.
  check(file) {
    const m = this.mixer;
    m.HEAPU8.set(file, m._zunk_mixer_image(file.length));
    const laidOut = m._zunk_mixer_lay_out();
    if (laidOut !== 0) return { outcome: SoundStart.kRefused, detail: kLayOut[laidOut] };
    const outcome = m._zunk_mixer_start(sampleRate, 0, 255, 255, 255, 255);
    m._zunk_mixer_stop();
    return { outcome, detail: kStart[outcome] ?? '' };
  }

  // Starts, changes or stops at frame `now`. A start that comes late is
  // mixed on from where its frame has gone, so the music keeps the schedule.
  // The page hears how late each was, in frames (0: on its frame).
  apply(event, now) {
    const m = this.mixer;
    this.port.postMessage({ type: FromMixer.applied, event: event.type, frame: event.frame, late: now - event.frame });
    if (event.type === ToMixer.start) {
      this.playing = true;
      for (let late = now - event.frame; late > 0; late -= kBlock) {
        m._zunk_mixer_render(Math.min(late, kBlock));
      }
    } else if (event.type === ToMixer.volumes) {
      m._zunk_mixer_volumes(...event.volumes);
    } else if (event.type === ToMixer.stop) {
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
    if (this.tapped) this.tap(left, right);
    return true;
  }

  // A test's record of the output as the browser takes it, from the frame
  // the schedule's tick 0 is heard at.
  tap(left, right) {
    const t = this.tapped;
    for (let i = 0; i < left.length && t.at < t.samples.length; ++i) {
      if (currentFrame + i < t.origin) continue;
      if (t.at === 0) t.from = currentFrame + i;
      t.samples[t.at++] = Math.round(left[i] * 32768);
      t.samples[t.at++] = Math.round(right[i] * 32768);
    }
  }
}

registerProcessor('zunk-mixer', MixerProcessor);
