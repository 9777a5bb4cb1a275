// The picture drawn from a worker, at the worker's own animation frames.
import { Picture } from './picture.js';

onmessage = ({ data }) => {
  const picture = new Picture(data.canvas.getContext('2d', { alpha: false }));
  const frame = () => {
    picture.draw();
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
};
