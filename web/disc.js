// The turntable disc as the operation window draws it: the bridge picture
// turned to the reported track, the ring, and the 48 track numbers at their
// hand-placed spots. Each number is a button; its tap area is the slice of
// the disc around it, far larger than the number itself.
(function (root) {
  'use strict';

  const Svg = 'http://www.w3.org/2000/svg';
  // Where the bridge picture turns about, and the slices' centre.
  const Centre = { x: 154, y: 155 };
  // Top-left corners of the numbers on the 310 by 310 canvas, 1..48.
  // prettier-ignore
  const Corners = [
    [63, 149], [64, 137], [66, 125], [69, 114], [75, 104], [81, 94],
    [89, 86], [97, 78], [106, 72], [115, 67], [125, 63], [136, 61],
    [149, 59], [161, 60], [172, 62], [184, 66], [196, 71], [206, 78],
    [215, 86], [224, 95], [230, 105], [234, 114], [237, 125], [240, 137],
    [239, 149], [238, 160], [235, 172], [231, 183], [225, 193], [218, 202],
    [211, 211], [201, 219], [192, 224], [183, 229], [171, 232], [160, 233],
    [149, 233], [138, 232], [126, 229], [115, 225], [105, 219], [96, 213],
    [87, 205], [80, 197], [74, 187], [69, 178], [66, 169], [63, 159],
  ];
  // The slice a number answers to: inside the ring's inner edge (so the
  // bridge itself stays a place to rest a thumb) out to the picture's edge.
  const SliceInner = 62;
  const SliceOuter = 106;
  const SliceHalfDegrees = 3.75;

  function element(name, attributes, parent) {
    const node = document.createElementNS(Svg, name);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
    if (parent) parent.appendChild(node);
    return node;
  }

  function rect(parent, x, y, width, height, fill) {
    return element('rect', { x, y, width, height, fill }, parent);
  }

  function line(parent, colour, x1, y1, x2, y2) {
    return element('line', { x1, y1, x2, y2, stroke: colour, 'stroke-width': 2 }, parent);
  }

  function outline(parent, colour, x, y, width, height) {
    return element('rect', { x, y, width, height, fill: 'none', stroke: colour, 'stroke-width': 2 }, parent);
  }

  // The 150 by 50 bridge picture, cabin end at x = 0, drawn around its own
  // centre so that one rotation turns it about the disc centre. The rails
  // are drawn as for the normal polarity: the state carries no polarity.
  function bridge(parent) {
    const group = element('g', { class: 'bridge' }, parent);
    const p = element('g', { transform: 'translate(-75 -25)' }, group);
    rect(p, 0, 15, 150, 18, '#330000');
    rect(p, 0, 20, 150, 10, '#ffffff');
    line(p, '#ff0000', 0, 26, 150, 26);
    line(p, '#0000ff', 0, 22, 150, 22);
    line(p, '#000000', 0, 15, 150, 15);
    line(p, '#000000', 0, 33, 150, 33);
    for (let i = 0; i <= 11; ++i) line(p, '#ffff00', 10 * i, 15, 10 * i + 4, 15);
    for (let i = 2; i <= 14; ++i) line(p, '#ffff00', 10 * i, 33, 10 * i + 4, 33);
    // Cabin end.
    rect(p, 1, 35, 30, 15, '#330000');
    rect(p, 1, 39, 25, 10, '#c0c0c0');
    rect(p, 1, 33, 24, 6, '#006600');
    for (const x of [7, 13, 19]) outline(p, '#ffff00', x, 34, 4, 4);
    line(p, '#c0c0c0', 31, 48, 40, 48);
    line(p, '#c0c0c0', 31, 44, 40, 44);
    for (const x of [33, 37, 41]) line(p, '#c0c0c0', x, 44, x, 48);
    // Far end.
    rect(p, 128, 6, 21, 10, '#330000');
    line(p, '#c0c0c0', 118, 8, 127, 8);
    line(p, '#c0c0c0', 118, 12, 127, 12);
    for (const x of [119, 123, 127]) line(p, '#c0c0c0', x, 8, x, 12);
    rect(p, 138, 8, 3, 5, '#ffff00');
    rect(p, 135, 11, 7, 2, '#ffff00');
    // Middle mark.
    rect(p, 70, 20, 11, 10, '#ffffff');
    const mark = element('text', { x: 70, y: 29, fill: '#ff0000', 'font-size': 13, 'font-weight': 'bold' }, p);
    mark.textContent = '<';
    return group;
  }

  // A point at radius r on the line from the centre to track position
  // `degrees` (0 = nine o'clock, clockwise on the screen).
  function towards(r, degrees) {
    const a = (degrees * Math.PI) / 180;
    return [Centre.x - r * Math.cos(a), Centre.y - r * Math.sin(a)];
  }

  function slicePath(n) {
    const middle = (n - 1) * 7.5;
    const [a1, a2] = [middle - SliceHalfDegrees, middle + SliceHalfDegrees];
    const f = (xy) => xy.map((v) => v.toFixed(2)).join(' ');
    return (
      `M${f(towards(SliceInner, a1))}L${f(towards(SliceOuter, a1))}` +
      `A${SliceOuter} ${SliceOuter} 0 0 1 ${f(towards(SliceOuter, a2))}` +
      `L${f(towards(SliceInner, a2))}A${SliceInner} ${SliceInner} 0 0 0 ${f(towards(SliceInner, a1))}Z`
    );
  }

  // Builds the disc into svg; onPick(n) runs when track n is tapped or
  // chosen from the keyboard. Returns update({position, aligned, target,
  // moving}, open), open saying whether a tap can turn the bridge now.
  function create(svg, onPick) {
    svg.setAttribute('viewBox', '45 43 224 224');
    element('rect', { x: 0, y: 0, width: 310, height: 310, class: 'disc-background' }, svg);
    const bridgeGroup = bridge(svg);
    element('circle', { cx: 157, cy: 154, r: 80, fill: 'none', stroke: '#330000', 'stroke-width': 8 }, svg);

    const tracks = [];
    // One stop on the disc for the Tab key; the arrow keys go round the
    // ring from there, as through the tracks of a real turntable.
    function focusTrack(n) {
      tracks.forEach((track, i) => track.setAttribute('tabindex', i + 1 === n ? 0 : -1));
      tracks[n - 1].focus();
    }
    for (let n = 1; n <= Corners.length; ++n) {
      const track = element('g', { class: 'track', role: 'button', tabindex: n === 1 ? 0 : -1, 'aria-label': String(n) }, svg);
      element('path', { class: 'slice', d: slicePath(n) }, track);
      const [left, top] = Corners[n - 1];
      // Squeezed into the design's 11 pixel label width whatever font the
      // phone has, so neighbours never run into each other or the ring.
      const label = element(
        'text',
        { x: left, y: top + 9, class: 'number', textLength: 11, lengthAdjust: 'spacingAndGlyphs', 'aria-hidden': 'true' },
        track,
      );
      label.textContent = String(n).padStart(2, '0');
      track.addEventListener('click', () => onPick(n));
      track.addEventListener('keydown', (event) => {
        const step = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[event.key];
        if (event.key === 'Enter' || event.key === ' ') onPick(n);
        else if (step) focusTrack(((n - 1 + step + 48) % 48) + 1);
        else if (event.key === 'Home') focusTrack(1);
        else if (event.key === 'End') focusTrack(48);
        else return;
        event.preventDefault();
      });
      tracks.push(track);
    }

    return function update(view, open) {
      svg.classList.toggle('closed', !open);
      const degrees = root.RvcTurntable.bridgeDegrees(view.position);
      bridgeGroup.setAttribute('transform', `translate(${Centre.x} ${Centre.y}) rotate(${degrees.toFixed(3)})`);
      bridgeGroup.classList.toggle('unknown', !view.position);
      // The picture stays where the RVC last reported the deck, the only
      // place known at all, but faded, and no track is marked as reached:
      // the deck may have left it.
      const standsAt = view.aligned ? view.position : null;
      bridgeGroup.classList.toggle('off-track', !!view.position && !view.aligned && !view.moving);
      tracks.forEach((track, i) => {
        const n = i + 1;
        const isTarget = view.target === n && view.target !== standsAt;
        track.classList.toggle('current', standsAt === n);
        track.classList.toggle('target', isTarget);
        track.classList.toggle('started', isTarget && view.moving);
        if (open) track.removeAttribute('aria-disabled');
        else track.setAttribute('aria-disabled', 'true');
      });
    };
  }

  root.RvcDisc = { create };
})(window);
