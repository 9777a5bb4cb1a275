// A quiet tone, so that the page's audio output runs as it does for the show.
class Tone extends AudioWorkletProcessor {
  constructor() {
    super();
    this.phase = 0;
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    for (let i = 0; i < left.length; ++i) {
      this.phase += 0.05;
      left[i] = right[i] = Math.sin(this.phase) * 0.1;
    }
    return true;
  }
}

registerProcessor('tone', Tone);
