#!/usr/bin/env node
// The web version's figures, each against a reference measured in the same run:
//   node web/bench/bench.js [--root build/web] [--native build/default/bench/velloren_bench]
// - the game's frame in the browser (the work of each animation frame, the game's step and
//   drawing, while a board resolves with coins flying) against the native BM_DesktopFrame;
// - the download: each file of the build gzipped (-9), in KB, against the 4 MB budget;
// - navigation to the first drawn frame against a blank page's load in the same browser.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { startServer, launch } = require('../tests/lib/browser');
const { Game } = require('../tests/lib/game');
const { winningMoves } = require('../tests/lib/solutions');

const repo = path.join(__dirname, '..', '..');
const BUDGET_KB = 4096;
const LOADS = Number(process.env.VELLOREN_WEB_BENCH_LOADS || 5);

function args() {
  const o = { root: path.join(repo, 'build', 'web'), native: path.join(repo, 'build', 'default', 'bench', 'velloren_bench') };
  const a = process.argv.slice(2);
  for (let i = 0; i < a.length; i++) {
    if (a[i] === '--root') o.root = a[++i];
    else if (a[i] === '--native') o.native = a[++i];
    else throw new Error('unknown option ' + a[i]);
  }
  return o;
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? (s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2) : NaN;
};
const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};

// What a player's browser downloads: the game and the page (the build folder also holds the
// build system's files, which the server does not serve).
const DOWNLOAD = /^(velloren\.(js|wasm|data|worker\.js)|index\.html|page\.js|sw\.js|manifest\.webmanifest|icon-\d+\.png)$/;

function downloadSize(root) {
  const rows = [];
  for (const f of fs.readdirSync(root).sort()) {
    const file = path.join(root, f);
    if (!DOWNLOAD.test(f) || !fs.statSync(file).isFile()) continue;
    const raw = fs.readFileSync(file);
    rows.push({ f, raw: raw.length, gz: zlib.gzipSync(raw, { level: 9 }).length });
  }
  return rows;
}

// Milliseconds per BM_DesktopFrame iteration (its step and its software drawing).
function nativeFrameMs(bin) {
  const out = execFileSync(bin, ['--benchmark_filter=^BM_DesktopFrame/', '--benchmark_format=json', '--benchmark_repetitions=3'], {
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'ignore'],
    timeout: 300000,
  });
  const runs = JSON.parse(out).benchmarks.filter((b) => b.run_type === 'iteration');
  const unit = { ns: 1e-6, us: 1e-3, ms: 1, s: 1000 };
  return median(runs.map((b) => b.real_time * unit[b.time_unit]));
}

// The game's own timing of its frames (update and drawing) while level 6, the busiest board
// of the first levels (7 rows, 40 blocks), resolves its moves and its coins fly: the frames
// between two snapshots that both saw a move resolving or coins in the air.
const BUSY_LEVEL = 5;
async function browserFrames(browser, url) {
  const ctx = await browser.createBrowserContext();
  try {
    // The size BM_DesktopFrame draws at, one device pixel a pixel.
    const viewport = { width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
    const game = await Game.open(ctx, url, { touch: true, viewport });
    for (let level = 0; level < BUSY_LEVEL; level++) {
      await game.playSolution(level, 'touch', winningMoves(level));
      await game.waitFor((s) => s.won, { what: `level file ${level} won` });
    }
    await game.waitPlayable(BUSY_LEVEL);
    await game.resetFrameClock();
    const seen = [];
    game.watch = (s) => seen.push({ at: s.__now, busy: s.resolving || s.flyingCoins > 0 });
    await game.playSolution(BUSY_LEVEL, 'touch', winningMoves(BUSY_LEVEL));
    await game.waitFor((s) => s.won && !s.flyingCoins, { what: 'the busy level won and paid', timeout: 60000 });
    game.watch = null;
    const { game: ms, gameAt } = await game.frameClock();
    const busy = [];
    for (let i = 0; i + 1 < seen.length; i++) {
      if (!seen[i].busy || !seen[i + 1].busy) continue;
      for (let f = 0; f < ms.length; f++) if (gameAt[f] > seen[i].at && gameAt[f] <= seen[i + 1].at) busy.push(ms[f]);
    }
    return busy;
  } finally {
    await ctx.close();
  }
}

async function firstFrameTimes(browser, url) {
  const game = [], blank = [];
  for (let i = 0; i < LOADS; i++) {
    for (const kind of ['blank', 'game']) {
      // A fresh context each time: no service worker, no cached files, no compiled code.
      const ctx = await browser.createBrowserContext();
      const page = await ctx.newPage();
      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      if (kind === 'blank') {
        await page.goto(url + '__blank.html', { waitUntil: 'load' });
        blank.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
      } else {
        await page.goto(url, { waitUntil: 'load' });
        await page.waitForFunction(() => performance.getEntriesByName('velloren-first-frame').length > 0, { timeout: 120000 });
        game.push(await page.evaluate(() => performance.getEntriesByName('velloren-first-frame')[0].startTime));
      }
      await ctx.close();
    }
  }
  return { game: median(game), blank: median(blank) };
}

async function main() {
  const o = args();
  const size = downloadSize(o.root);
  const totalKB = size.reduce((a, r) => a + r.gz, 0) / 1024;
  console.log('download (gzip -9):');
  for (const r of size) console.log(`  ${r.f.padEnd(22)} ${(r.raw / 1024).toFixed(1).padStart(9)} KB  ${(r.gz / 1024).toFixed(1).padStart(8)} KB`);
  console.log(`  total ${totalKB.toFixed(1)} KB of a ${BUDGET_KB} KB budget: ${(totalKB / BUDGET_KB).toFixed(2)} of it`);

  const { server, url } = await startServer(o.root);
  // A blank page from the same server, for the load time the game's is set against.
  const serveBuild = server.listeners('request')[0];
  server.removeAllListeners('request');
  server.on('request', (req, res) => {
    if (req.url === '/__blank.html') {
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' });
      return res.end('<!doctype html><title>blank</title>');
    }
    serveBuild(req, res);
  });
  const browser = await launch();
  try {
    const frames = await browserFrames(browser, url);
    const nativeMs = nativeFrameMs(o.native);
    const webMs = median(frames);
    console.log(`frame: browser ${webMs.toFixed(3)} ms median (p95 ${quantile(frames, 0.95).toFixed(3)}, ${frames.length} frames), ` +
      `native BM_DesktopFrame ${nativeMs.toFixed(3)} ms: ratio ${(webMs / nativeMs).toFixed(2)}`);
    const t = await firstFrameTimes(browser, url);
    console.log(`first frame: ${t.game.toFixed(0)} ms from navigation, a blank page loads in ${t.blank.toFixed(0)} ms: ratio ${(t.game / t.blank).toFixed(1)} (medians of ${LOADS})`);
  } finally {
    await browser.close();
    server.close();
  }
  if (totalKB > BUDGET_KB) {
    console.error(`bench: the download is ${totalKB.toFixed(0)} KB, over ${BUDGET_KB} KB`);
    process.exit(1);
  }
}

main().catch((e) => {
  console.error('bench: ' + (e && e.stack ? e.stack : e));
  process.exit(1);
});
