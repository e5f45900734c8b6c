// A plain browser script, not a module: once run in the page, `intradayPanelFaults()` answers what is
// wrong with the intraday screen's panels as they are laid out now. The Chromium journeys and the
// real host's tests both run it, so the two web views are judged alike.
//
// Per panel (by its class): `texts`, texts under the caption, across the panel's edge or over
// another text; `buried`, bars or indicator lines that reach up under the caption; `covered`,
// price levels' texts on the price or average line or on a trade marker; and `markers`, how many
// trade markers it shows. A text's box is its ink: its advance width and its glyphs' extent above
// and below the baseline, measured in its own font; positions are window pixels.

globalThis.intradayPanelFaults = function intradayPanelFaults() {
  const measure = document.createElement('canvas').getContext('2d');
  const toScreen = (element, x, y) => new DOMPoint(x, y).matrixTransform(element.getScreenCTM());
  const boxOf = (element, left, top, right, bottom) => {
    const a = toScreen(element, left, top);
    const b = toScreen(element, right, bottom);
    return {
      left: Math.min(a.x, b.x),
      top: Math.min(a.y, b.y),
      right: Math.max(a.x, b.x),
      bottom: Math.max(a.y, b.y),
    };
  };
  const inkOf = (text) => {
    const style = getComputedStyle(text);
    measure.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    const metrics = measure.measureText(text.textContent);
    const x = Number(text.getAttribute('x'));
    const y = Number(text.getAttribute('y'));
    const anchor = text.getAttribute('text-anchor') || 'start';
    const left =
      anchor === 'end' ? x - metrics.width : anchor === 'middle' ? x - metrics.width / 2 : x;
    const box = boxOf(
      text,
      left,
      y - metrics.actualBoundingBoxAscent,
      left + metrics.width,
      y + metrics.actualBoundingBoxDescent,
    );
    return Object.assign({ text: text.textContent }, box);
  };
  // The element's own list, not its attribute: once points are added to the list, the attribute
  // is written back as bare numbers without the commas between a point's x and y.
  const pointsOf = (line) => {
    const points = [];
    for (let i = 0; i < line.points.numberOfItems; i += 1) {
      const point = line.points.getItem(i);
      points.push(toScreen(line, point.x, point.y));
    }
    return points;
  };
  const overlaps = (a, b) =>
    a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  const describe = (box) =>
    `${box.text || ''} [${[box.left, box.top, box.right, box.bottom].map((v) => Math.round(v * 10) / 10).join(', ')}]`;
  // Half a pixel of slack for rounding where an edge is shared.
  const slack = 0.25;

  return [...document.querySelectorAll('.intraday-charts > [class^="securities-"]')].map(
    (panel) => {
      const edge = panel.getBoundingClientRect();
      const captionBottom = panel
        .querySelector(':scope > .securities-panel-title')
        .getBoundingClientRect().bottom;
      const texts = [...panel.querySelectorAll('svg text')].map(inkOf);
      const lines = [...panel.querySelectorAll('svg polyline')].map((line) => ({
        name: line.getAttribute('class'),
        points: pointsOf(line),
      }));
      const markers = [...panel.querySelectorAll('.trade-marker circle')].map((dot) => {
        const [cx, cy, r] = ['cx', 'cy', 'r'].map((name) => Number(dot.getAttribute(name)));
        return boxOf(dot, cx - r, cy - r, cx + r, cy + r);
      });

      const textFaults = [];
      for (const text of texts) {
        if (text.top < captionBottom - slack)
          textFaults.push(`${describe(text)} under the caption (bottom ${captionBottom})`);
        if (
          text.left < edge.left - slack ||
          text.right > edge.right + slack ||
          text.bottom > edge.bottom + slack
        ) {
          textFaults.push(`${describe(text)} across the panel's edge`);
        }
      }
      texts.forEach((a, i) =>
        texts
          .slice(i + 1)
          .forEach((b) => overlaps(a, b) && textFaults.push(`${describe(a)} over ${describe(b)}`)),
      );

      const priceLines = lines.filter(
        (line) => line.name === 'price-line' || line.name === 'average-line',
      );
      const buried = [...panel.querySelectorAll('svg rect')]
        .map((rect) => rect.getBoundingClientRect().top)
        .filter((top) => top < captionBottom - slack)
        .map((top) => `a bar up to ${top}, under the caption (bottom ${captionBottom})`);
      for (const line of lines) {
        if (priceLines.includes(line) || line.points.length === 0) continue;
        const highest = Math.min(...line.points.map((point) => point.y));
        if (highest < captionBottom - slack)
          buried.push(
            `the ${line.name} line up to ${highest}, under the caption (bottom ${captionBottom})`,
          );
      }

      // A segment of a line as the box it spans, half its width around it.
      const obstacles = [...markers];
      for (const line of priceLines) {
        for (let i = 0; i + 1 < line.points.length; i += 1) {
          const [a, b] = [line.points[i], line.points[i + 1]];
          obstacles.push({
            left: Math.min(a.x, b.x) - 0.5,
            top: Math.min(a.y, b.y) - 0.5,
            right: Math.max(a.x, b.x) + 0.5,
            bottom: Math.max(a.y, b.y) + 0.5,
          });
        }
      }
      const covered = [...panel.querySelectorAll('.price-level text')]
        .map(inkOf)
        .flatMap((text) =>
          obstacles
            .filter((obstacle) => overlaps(text, obstacle))
            .map((obstacle) => `${describe(text)} on ${describe(obstacle)}`),
        );

      return {
        panel: panel.className.split(' ')[0],
        texts: textFaults,
        buried,
        covered,
        markers: markers.length,
      };
    },
  );
};
