// Where a colour was drawn on a chart's canvas: the journeys find a text by the colour it alone is
// drawn in and check where its ink lies.

/**
 * The box (CSS pixels of the canvas, right and bottom exclusive) of the pixels within `region`
 * drawn in `colour` ("#rrggbb", give or take `tolerance` a channel for the blending at a glyph's
 * edge); null when there are none.
 */
export function canvasInk(page, canvasSelector, colour, region, tolerance = 40) {
  return page.evaluate(
    ([selector, hex, r, slack]) => {
      const canvas = document.querySelector(selector);
      const ratio = canvas.width / canvas.clientWidth;
      const [x0, y0] = [
        Math.max(0, Math.floor(r.left * ratio)),
        Math.max(0, Math.floor(r.top * ratio)),
      ];
      const [x1, y1] = [
        Math.min(canvas.width, Math.ceil(r.right * ratio)),
        Math.min(canvas.height, Math.ceil(r.bottom * ratio)),
      ];
      if (x1 <= x0 || y1 <= y0) return null;
      const data = canvas.getContext('2d').getImageData(x0, y0, x1 - x0, y1 - y0).data;
      const want = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
      let box = null;
      for (let y = 0; y < y1 - y0; y += 1) {
        for (let x = 0; x < x1 - x0; x += 1) {
          const at = (y * (x1 - x0) + x) * 4;
          if (!want.every((v, c) => Math.abs(data[at + c] - v) <= slack)) continue;
          const [left, top] = [(x0 + x) / ratio, (y0 + y) / ratio];
          const [right, bottom] = [left + 1 / ratio, top + 1 / ratio];
          box =
            box === null
              ? { left, top, right, bottom }
              : {
                  left: Math.min(box.left, left),
                  top: Math.min(box.top, top),
                  right: Math.max(box.right, right),
                  bottom: Math.max(box.bottom, bottom),
                };
        }
      }
      return box;
    },
    [canvasSelector, colour, region, tolerance],
  );
}

/**
 * The ink of a chart's top grid price, drawn in the default theme's white in the strip right of
 * the plot (67 px wide); null when none is there.
 */
export async function topPriceInk(page, canvasSelector) {
  const width = await page.evaluate(
    (selector) => document.querySelector(selector).clientWidth,
    canvasSelector,
  );
  const plotWidth = Math.max(300, width - 67);
  return canvasInk(page, canvasSelector, '#ffffff', {
    left: plotWidth,
    top: 0,
    right: width,
    bottom: 40,
  });
}
