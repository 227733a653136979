// The page around the game on a phone: the loading bar fills and goes once the first frame is
// drawn, the canvas covers the window, and nothing scrolls or zooms.
'use strict';

const { Game } = require('../lib/game');

module.exports = {
  name: 'the page fills a phone screen and its loading bar gives way to the first frame',
  async run({ context, url, note }) {
    // Every width the bar takes, from the first script on.
    const init = () => {
      window.__barWidths = [];
      document.addEventListener('DOMContentLoaded', () => {
        const fill = document.getElementById('bar-fill');
        new MutationObserver(() => window.__barWidths.push(fill.style.width)).observe(fill, { attributes: true });
      });
    };
    const game = await Game.open(context, url, { touch: true, init });
    await game.page.waitForFunction(() => getComputedStyle(document.getElementById('loading')).display === 'none', { timeout: 30000 });
    const p = await game.page.evaluate(() => {
      const c = document.getElementById('canvas').getBoundingClientRect();
      const meta = document.querySelector('meta[name=viewport]').content;
      window.scrollTo(0, 500);
      return {
        canvas: [c.left, c.top, c.width, c.height],
        window: [innerWidth, innerHeight],
        scrolled: scrollY,
        meta,
        touchAction: getComputedStyle(document.getElementById('canvas')).touchAction,
        firstFrame: performance.getEntriesByName('velloren-first-frame').length,
        widths: window.__barWidths || [],
      };
    });
    const [l, t, w, h] = p.canvas;
    if (l !== 0 || t !== 0 || w !== p.window[0] || h !== p.window[1])
      throw new Error(`the canvas covers ${p.canvas} of a ${p.window} window`);
    if (p.scrolled !== 0) throw new Error(`the page scrolled by ${p.scrolled}`);
    if (!/user-scalable=no/.test(p.meta) || !/maximum-scale=1/.test(p.meta)) throw new Error('the viewport allows zooming: ' + p.meta);
    if (p.touchAction !== 'none') throw new Error('the canvas lets the browser handle touches: ' + p.touchAction);
    if (p.firstFrame !== 1) throw new Error('the page did not mark the first frame');
    const pcts = p.widths.map((x) => parseFloat(x));
    if (pcts[pcts.length - 1] !== 100) throw new Error('the loading bar stopped at ' + JSON.stringify(p.widths));
    if (pcts.some((x, i) => i > 0 && x < pcts[i - 1])) throw new Error('the loading bar went back: ' + p.widths.join(' '));
    note(`canvas ${w} x ${h}, the bar at ${[...new Set(p.widths)].join(' ')}`);
  },
};
