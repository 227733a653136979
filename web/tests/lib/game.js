// A page with the game in it, driven as a player would (real mouse and touch events through
// the browser) and watched through the game's snapshot hook.
'use strict';

const layout = require('./layout');
const { JOURNAL_KEY, STORE_KEY, installStorageJournal, readStorageInPage } = require('./journal');

// Thrown out of a wait when the test's own clock says the page is to be closed now.
class Interrupted extends Error {}

// Runs in the page before any of its scripts: times every animation-frame callback (the game's
// main loop runs in them) and keeps the gaps between frames, so a test can find a long frame.
function installFrameClock() {
  const clock = { work: [], gaps: [], game: [], gameAt: [], last: 0, max: 20000 };
  window.__vellorenFrames = clock;
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    raf((now) => {
      if (clock.last) clock.gaps.push(now - clock.last);
      clock.last = now;
      const start = performance.now();
      try {
        callback(now);
      } finally {
        clock.work.push(performance.now() - start);
        if (clock.work.length > clock.max) clock.work.splice(0, clock.work.length - clock.max);
        if (clock.gaps.length > clock.max) clock.gaps.splice(0, clock.gaps.length - clock.max);
      }
    });
}

// Runs in the page: the game's snapshot as an object, or null before the game runs.
function snapshotInPage(storeKey) {
  const M = window.Module;
  if (!M || typeof M.vellorenSnapshot !== 'function') return null;
  const text = M.vellorenSnapshot();
  if (!text) return null;
  const s = JSON.parse(text);
  // Read in the same task as the snapshot: no write can fall between the two.
  if (window.__vellorenJournalWrites) s.__writes = window.__vellorenJournalWrites(storeKey);
  s.__now = performance.now();
  return s;
}

const RECORD_KINDS = ['log', 'events', 'sounds', 'pulses', 'links'];

class Game {
  constructor(page, { baseUrl, name }) {
    this.page = page;
    this.baseUrl = baseUrl;
    this.name = name;
    this.consoleLines = [];
    this.consoleErrors = [];
    this.pageErrors = [];
    this.records = Object.fromEntries(RECORD_KINDS.map((k) => [k, []]));
    this.framed = null;
    this.last = null;
    // Asked after every snapshot of a wait: true stops the wait (the test closes the page).
    this.interrupt = null;
    // Told every snapshot.
    this.watch = null;
    page.on('console', (m) => {
      const line = { type: m.type(), text: m.text() };
      this.consoleLines.push(line);
      if (line.type === 'error') this.consoleErrors.push(line.text);
    });
    page.on('pageerror', (e) => this.pageErrors.push(String(e && e.message ? e.message : e)));
  }

  static async open(context, baseUrl, { query = '', touch = false, name = 'game', journal = false, viewport = null, init = null } = {}) {
    const page = await context.newPage();
    if (init) await page.evaluateOnNewDocument(init);
    if (viewport) await page.setViewport(viewport);
    // A phone's portrait page, drawn one device pixel a CSS pixel: the software renderer of a
    // machine without a GPU then keeps up on two cores.
    else if (touch) await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    else await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: 1 });
    await page.evaluateOnNewDocument(installFrameClock);
    if (journal) await page.evaluateOnNewDocument(installStorageJournal, JOURNAL_KEY);
    const game = new Game(page, { baseUrl, name });
    await game.load(query);
    return game;
  }

  async load(query = '') {
    this.framed = null;
    await this.page.goto(this.baseUrl + query, { waitUntil: 'load', timeout: 120000 });
    await this.waitFor((s) => s.scene, { what: 'the game to start', timeout: 120000 });
    await this.timeGameFrames();
  }

  async reload() {
    this.framed = null;
    await this.page.reload({ waitUntil: 'load', timeout: 120000 });
    await this.waitFor((s) => s.scene, { what: 'the game to start again', timeout: 120000 });
    await this.timeGameFrames();
  }

  // The game's own timing of each frame it runs (its update and its drawing), beside the
  // animation frames' work.
  timeGameFrames() {
    return this.page.evaluate(() => {
      const c = window.__vellorenFrames;
      window.Module.onFrameTiming = (updateMs, drawMs) => {
        c.game.push(updateMs + drawMs);
        c.gameAt.push(performance.now());
        if (c.game.length > c.max) {
          c.game.splice(0, c.game.length - c.max);
          c.gameAt.splice(0, c.gameAt.length - c.max);
        }
      };
    });
  }

  // One snapshot; its records (log lines, events, sounds...) are kept, since each reaches only
  // one snapshot.
  async snapshot() {
    const s = await this.page.evaluate(snapshotInPage, STORE_KEY);
    if (s) {
      if (this.watch) this.watch(s);
      for (const k of RECORD_KINDS) if (Array.isArray(s[k])) this.records[k].push(...s[k]);
      this.last = s;
    }
    return s;
  }

  // Polls snapshots until `predicate` holds; fails with `what` and the last snapshot's gist.
  async waitFor(predicate, { what, timeout = 30000, interval = 50 } = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      const s = await this.snapshot();
      if (s && this.interrupt && this.interrupt(s)) throw new Interrupted('interrupted');
      if (s && predicate(s)) return s;
      if (this.pageErrors.length) throw new Error(`page error while waiting for ${what}: ${this.pageErrors[0]}`);
      if (Date.now() > end) throw new Error(`timed out after ${timeout / 1000} s waiting for ${what}; last: ${gist(s)}`);
      await sleep(interval);
    }
  }

  // Game time passes (seconds of the game's own clock, however fast the browser runs it).
  async waitGameTime(seconds, what = `${seconds} s of game time`) {
    const s0 = await this.waitFor((s) => typeof s.t === 'number', { what: 'a snapshot' });
    return this.waitFor((s) => s.t >= s0.t + seconds && s.frame >= s0.frame + 2, { what, timeout: 30000 + seconds * 4000 });
  }

  async waitFrames(n) {
    const s0 = await this.snapshot();
    return this.waitFor((s) => s.frame >= s0.frame + n, { what: `${n} frames`, timeout: 30000 + n * 200 });
  }

  // The board at rest and open to a move: the level runs, nothing moves or resolves, the water
  // has stopped and no overlay is up.
  // `afterFrame`: not before that frame (a move just released has not yet begun to resolve).
  async waitPlayable(levelIndex, afterFrame = 0) {
    const s = await this.waitFor(
      (s) =>
        s.frame >= afterFrame &&
        s.scene &&
        s.running &&
        (levelIndex === undefined || s.levelIndex === levelIndex) &&
        !s.won &&
        !s.resolving &&
        s.rows.length &&
        s.rows.every((r) => r.every((g) => !g.moving)) &&
        !(s.screens && s.screens.screenIsOpen) &&
        s.water &&
        // The surface only rises, a step a frame, until it reaches its target or passes it.
        s.water.surface >= s.water.target - 1e-4,
      { what: `level file ${levelIndex} open to a move`, timeout: 60000 },
    );
    if (!this.framed || this.framed.levelIndex !== s.levelIndex)
      this.framed = { levelIndex: s.levelIndex, rows: layout.framedRows(s) };
    return s;
  }

  async pagePoint(virtual) {
    return this.page.evaluate(layout.virtualToPageInPage, virtual, { w: layout.VIRTUAL_W, h: layout.VIRTUAL_H });
  }

  async cellPoint(column, row) {
    if (!this.framed) throw new Error('cellPoint before the board was seen at rest');
    return this.pagePoint(layout.cellToVirtual(column, row, this.framed.rows));
  }

  // A player's drag of the block at `from` to `to` (board cells), by mouse or by one finger,
  // held for `holdFrames` frames before the release, as the solution scripts do.
  async drag(kind, from, to, holdFrames = 6) {
    const a = await this.cellPoint(from[0], from[1]);
    const b = await this.cellPoint(to[0], to[1]);
    const steps = 6;
    const at = (i) => ({ x: a.x + ((b.x - a.x) * i) / steps, y: a.y + ((b.y - a.y) * i) / steps });
    if (kind === 'touch') {
      await this.page.touchscreen.touchStart(a.x, a.y);
      await this.waitFrames(2);
      for (let i = 1; i <= steps; i++) {
        const p = at(i);
        await this.page.touchscreen.touchMove(p.x, p.y);
      }
      await this.waitFrames(Math.max(holdFrames, 2));
      await this.page.touchscreen.touchEnd();
    } else {
      await this.page.mouse.move(a.x, a.y);
      await this.page.mouse.down();
      await this.waitFrames(2);
      await this.page.mouse.move(b.x, b.y, { steps });
      await this.waitFrames(Math.max(holdFrames, 2));
      await this.page.mouse.up();
    }
  }

  // A press and release on an interface control, with a frame between them.
  async tap(kind, control) {
    const p = await this.pagePoint(layout.controlToVirtual(control));
    if (kind === 'touch') {
      await this.page.touchscreen.touchStart(p.x, p.y);
      await this.waitFrames(2);
      await this.page.touchscreen.touchEnd();
    } else {
      await this.page.mouse.move(p.x, p.y);
      await this.page.mouse.down();
      await this.waitFrames(2);
      await this.page.mouse.up();
    }
    await this.waitFrames(2);
  }

  // Plays a level's shipped solution move by move, each once the board is at rest after the
  // one before (half a second on, so that the move has begun: a group rising, a row clearing,
  // the water on its way). `onMove` (if given) runs after each release.
  async playSolution(levelIndex, kind, moves, onMove) {
    let after = 0;
    for (const [i, m] of moves.entries()) {
      await this.waitPlayable(levelIndex, after);
      await this.drag(kind, m.from, m.to, m.holdFrames);
      after = (await this.waitFor((s) => true, { what: 'a snapshot' })).frame + 30;
      if (onMove) await onMove(i);
    }
  }

  storage() {
    return this.page.evaluate(readStorageInPage, JOURNAL_KEY);
  }

  frameClock() {
    return this.page.evaluate(() => {
      const c = window.__vellorenFrames;
      return c
        ? { work: c.work.slice(), gaps: c.gaps.slice(), game: c.game.slice(), gameAt: c.gameAt.slice() }
        : { work: [], gaps: [], game: [], gameAt: [] };
    });
  }

  resetFrameClock() {
    return this.page.evaluate(() => {
      const c = window.__vellorenFrames;
      if (c) {
        c.work.length = 0;
        c.gaps.length = 0;
        c.game.length = 0;
        c.gameAt.length = 0;
        c.last = 0;
      }
    });
  }
}

function gist(s) {
  if (!s) return 'no snapshot (the game is not running)';
  return JSON.stringify({
    t: s.t, frame: s.frame, scene: s.scene, levelIndex: s.levelIndex, running: s.running, won: s.won,
    resolving: s.resolving, screens: s.screens, water: s.water, flyingCoins: s.flyingCoins,
  });
}

function sleep(ms) {
  return new Promise((r) => setTimeout(r, ms));
}

module.exports = { Game, Interrupted, sleep, gist };
