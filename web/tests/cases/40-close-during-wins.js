// The page closed at random moments (a seeded random) while levels are being won, at least 50
// times: after each close the stored record is exactly the last one the page wrote, and the
// game opened on it has every coin and level the last snapshot before the close had, no coin
// paid twice (pending coins land once) and no level won twice.
'use strict';

const { Game, Interrupted } = require('../lib/game');
const { JOURNAL_KEY, STORE_KEY, readStorageInPage } = require('../lib/journal');
const { winningMoves } = require('../lib/solutions');

const CLOSES = Number(process.env.VELLOREN_WEB_CLOSES || 50);
const SEED = Number(process.env.VELLOREN_WEB_SEED || 22);
const RUNS = Math.max(1, Number(process.env.VELLOREN_WEB_CLOSE_RUNS || 2));
// Level files 0..LAST are played (the tutorial's three levels, the shortest); past them a
// fresh store starts the run again.
const LAST = 2;

function mulberry32(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const owed = (st) => (st.COINS || 0) + (st.COINSPENDING || 0);
const earned = (st) => (st.COINSTOTAL || 0) + (st.COINSPENDING || 0);
const levelOf = (st) => st.LEVELINDEX || 0;
// The level a start plays on a store: a tutorial left at its level 2 or 3 starts again from
// level 1, with the coins kept.
const startLevel = (st) => (st.LEVEL === 2 || st.LEVEL === 3 ? 0 : levelOf(st));

// What the closed page left in its storage, read by a page of the same origin that is not
// the game.
async function leftBehind(context, url) {
  const page = await context.newPage();
  try {
    await page.goto(url + 'manifest.webmanifest', { waitUntil: 'load' });
    return await page.evaluate(readStorageInPage, JOURNAL_KEY);
  } finally {
    await page.close();
  }
}

// One run of wins on a store of its own, closed `wanted` times; returns what it saw.
async function closeRun(browser, url, wanted, random, tag) {
  let ctx = await browser.createBrowserContext();
  let before = null; // the last snapshot before a close, and whether the store wrote after it
  const seen = { closes: 0, exact: 0, wins: 0, runs: 1, flying: 0 };
  try {
    while (seen.closes < wanted) {
      const at = `${tag} close ${seen.closes}`;
      if (before) {
        const { entries, journal } = await leftBehind(ctx, url);
        for (const [k, v] of Object.entries(journal.last))
          if ((entries[k] ?? null) !== v) throw new Error(`${at}: storage key ${k} holds another value than the page last wrote`);
        before.exact = (journal.counts[STORE_KEY] || 0) === before.snapshot.__writes;
      }
      const touch = random() < 0.5;
      const game = await Game.open(ctx, url, { touch, journal: true, name: at });
      const start = await game.waitFor((s) => s.running && s.store, { what: 'the level to start', timeout: 60000 });
      const bad = game.records.log.find((l) => /damaged|set aside|cannot be read|another tab/i.test(JSON.stringify(l)));
      if (bad) throw new Error(`${at}: the store was not whole: ${JSON.stringify(bad)}`);
      if (before) {
        const was = before.snapshot.store, now = start.store;
        if (now.COINSPENDING) throw new Error(`${at}: ${now.COINSPENDING} coins still pending after the start`);
        if (before.exact) {
          seen.exact++;
          if (owed(now) !== owed(was) || earned(now) !== earned(was))
            throw new Error(`${at}: the page had ${owed(was)} coins (${earned(was)} earned) committed, the next start has ${owed(now)} (${earned(now)})`);
          if (levelOf(now) !== startLevel(was))
            throw new Error(`${at}: level file ${levelOf(was)} (level ${was.LEVEL}) was stored, the next start has ${levelOf(now)}`);
        } else if (owed(now) < owed(was) || earned(now) < earned(was)) {
          throw new Error(`${at}: the next start has less than the last snapshot: ${JSON.stringify(was)} then ${JSON.stringify(now)}`);
        }
        if (start.levelIndex !== levelOf(now))
          throw new Error(`${at}: the store says level file ${levelOf(now)}, the game opened ${start.levelIndex}`);
      }

      let level = levelOf(start.store);
      if (level > LAST) {
        // The run is over: a fresh store begins the next one.
        await game.page.close();
        await ctx.close();
        ctx = await browser.createBrowserContext();
        before = null;
        seen.runs++;
        continue;
      }
      // The moment: anywhere in the level's play, its win and the next level's start; or, one
      // time in three, within half a second of coins starting to fly.
      const closeAt = Date.now() + random() * (1800 + 2600 * winningMoves(level).length + 4500);
      const onCoins = random() < 1 / 3;
      const coinDelay = random() * 500;
      let coinsAt = 0;
      game.interrupt = (s) => {
        if (!onCoins) return Date.now() >= closeAt;
        if (!coinsAt && s.flyingCoins > 0) coinsAt = Date.now() + coinDelay;
        return coinsAt > 0 && Date.now() >= coinsAt;
      };
      try {
        for (;;) {
          await game.playSolution(level, touch ? 'touch' : 'mouse', winningMoves(level));
          await game.waitFor((s) => s.won, { what: `level file ${level} won` });
          seen.wins++;
          level++;
          if (level > LAST) await game.waitFor(() => false, { what: 'the close', timeout: 60000 });
          await game.waitPlayable(level);
        }
      } catch (e) {
        if (!(e instanceof Interrupted)) throw e;
      }
      const tab = game.records.log.find((l) => /another tab/i.test(JSON.stringify(l)));
      if (tab) throw new Error(`${at}: the page took itself for a second tab: ${JSON.stringify(tab)}`);
      before = { snapshot: game.last };
      if (game.last.flyingCoins > 0) seen.flying++;
      await game.page.close();
      seen.closes++;
    }
  } finally {
    await ctx.close().catch(() => {});
  }
  return seen;
}

module.exports = {
  name: `the page closed ${CLOSES} times at random during wins loses no coin and pays none twice`,
  async run({ context, url, note }) {
    // Runs side by side, each on a store of its own and a random of its own.
    const runs = Array.from({ length: RUNS }, (_, i) =>
      closeRun(context.browser(), url, Math.ceil(CLOSES / RUNS), mulberry32(SEED + i), `run ${i}`));
    const all = await Promise.all(runs);
    const sum = (k) => all.reduce((a, r) => a + r[k], 0);
    note(`${sum('closes')} closes (${sum('exact')} right after the last write, ${sum('flying')} with coins in the air), ` +
      `${sum('wins')} wins, ${sum('runs')} runs from a fresh store, seed ${SEED}`);
  },
};
