// A 640x480 picture of which some 2,500 scattered pixels change every frame,
// as the show's stars do, put whole on the canvas.
export class Picture {
  constructor(context) {
    this.context = context;
    this.image = new ImageData(640, 480);
    this.image.data.fill(255);
    this.frame = 0;
  }

  draw() {
    const pixels = this.image.data;
    const count = pixels.length / 4;
    ++this.frame;
    for (let i = 0; i < 2500; ++i) {
      const at = ((i * 7919 + this.frame * 104729) % count) * 4;
      pixels[at] = this.frame;
      pixels[at + 1] = i;
    }
    this.context.putImageData(this.image, 0, 0);
  }
}
