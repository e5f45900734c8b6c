// In-page timing shared by the chart benches. An interaction's in-page time is the work from the
// change to its painted frame: the change itself (handlers, React's render and commit), every
// animation-frame callback of the next frame, and a one-pixel read of each canvas, which makes the
// software canvas rasterise what was drawn. The wait for the display refresh is left out. Each
// interaction also puts down trace marks (`name|s`, `name|e`) around everything its frame costs,
// for the whole-frame figures read from the trace.

const nativeFrame = window.requestAnimationFrame.bind(window);
let frameWork = 0;
window.requestAnimationFrame = (callback) =>
  nativeFrame((time) => {
    const started = performance.now();
    try {
      callback(time);
    } finally {
      frameWork += performance.now() - started;
    }
  });

export const nextFrame = (): Promise<void> =>
  new Promise((resolve) => nativeFrame(() => resolve()));

/** The first task after the current frame has been painted. */
function afterPaint(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });
}

function flushCanvases(root: ParentNode): number {
  const started = performance.now();
  for (const canvas of root.querySelectorAll('canvas'))
    canvas.getContext('2d')?.getImageData(0, 0, 1, 1);
  return performance.now() - started;
}

/** Times one interaction to its painted frame; answers the in-page ms. */
export async function timeInteraction(
  name: string,
  root: ParentNode,
  change: () => void,
): Promise<number> {
  performance.mark(`${name}|s`);
  frameWork = 0;
  const started = performance.now();
  change();
  const sync = performance.now() - started;
  frameWork = 0;
  await nextFrame();
  const frame = frameWork;
  const flush = flushCanvases(root);
  await afterPaint();
  performance.mark(`${name}|e`);
  return sync + frame + flush;
}

/** Marks a longer stretch (a period being prepared) for the trace: its longest task is read there. */
export function markStretch(name: string, edge: 's' | 'e'): void {
  performance.mark(`${name}|${edge}`);
}

/** Lets the page settle between phases: a few idle frames. */
export async function settle(frames = 10): Promise<void> {
  for (let i = 0; i < frames; i += 1) await nextFrame();
}

/** The least a changed frame costs here: one pixel of colour changed, nothing laid out anew. */
export async function timeFloor(root: ParentNode): Promise<number[]> {
  const dot = document.createElement('div');
  dot.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;background:#000';
  document.body.appendChild(dot);
  await settle();
  const times: number[] = [];
  for (let i = 0; i < 60; i += 1)
    times.push(
      await timeInteraction(
        `floor-${i}`,
        root,
        () => (dot.style.background = i % 2 === 0 ? '#010101' : '#000'),
      ),
    );
  dot.remove();
  return times;
}
