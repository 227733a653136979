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
// Level files 0..LAST are played; past them a fresh store starts the run again.
const LAST = 3;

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

module.exports = {
  name: `the page closed ${CLOSES} times at random during wins loses no coin and pays none twice`,
  async run({ context, url, note }) {
    const random = mulberry32(SEED);
    const browser = context.browser();
    let ctx = context;
    let before = null; // the last snapshot before a close, and whether a write followed it
    let closes = 0, exact = 0, wins = 0, runs = 1, flyingAtClose = 0;
    while (closes < CLOSES) {
      if (before) {
        const { entries, journal } = await leftBehind(ctx, url);
        for (const [k, v] of Object.entries(journal.last))
          if ((entries[k] ?? null) !== v)
            throw new Error(`close ${closes}: storage key ${k} holds another value than the page last wrote`);
        // Whether the store wrote again between the last snapshot and the close.
        before.exact = (journal.counts[STORE_KEY] || 0) === before.snapshot.__writes;
      }
      const touch = random() < 0.5;
      const game = await Game.open(ctx, url, { touch, journal: true, name: `round ${closes}` });
      const start = await game.waitFor((s) => s.running && s.store, { what: 'the level to start', timeout: 60000 });
      const bad = game.records.log.find((l) => /damaged|set aside|cannot be read/i.test(JSON.stringify(l)));
      if (bad) throw new Error(`close ${closes}: the store was not whole: ${bad}`);
      if (before) {
        const was = before.snapshot.store, now = start.store;
        if (now.COINSPENDING) throw new Error(`close ${closes}: ${now.COINSPENDING} coins still pending after the start`);
        if (before.exact) {
          exact++;
          if (owed(now) !== owed(was) || earned(now) !== earned(was))
            throw new Error(`close ${closes}: the page had ${owed(was)} coins (${earned(was)} earned) committed, the next start has ${owed(now)} (${earned(now)})`);
          if (levelOf(now) !== levelOf(was))
            throw new Error(`close ${closes}: level file ${levelOf(was)} was stored, the next start has ${levelOf(now)}`);
        } else if (owed(now) < owed(was) || earned(now) < earned(was) || levelOf(now) < levelOf(was)) {
          throw new Error(`close ${closes}: the next start has less than the last snapshot: ${JSON.stringify(was)} then ${JSON.stringify(now)}`);
        }
        if (start.levelIndex !== levelOf(now))
          throw new Error(`close ${closes}: the store says level file ${levelOf(now)}, the game opened ${start.levelIndex}`);
      }

      let level = levelOf(start.store);
      if (level > LAST) {
        // The run is over: a fresh store begins the next one.
        await game.page.close();
        if (ctx !== context) await ctx.close();
        ctx = await browser.createBrowserContext();
        before = null;
        runs++;
        continue;
      }
      // A moment anywhere in the level's play, its win and the next level's start.
      const moves = winningMoves(level);
      const span = 2000 + 3000 * moves.length + 4500;
      const closeAt = Date.now() + random() * span;
      game.interrupt = () => Date.now() >= closeAt;
      try {
        for (;;) {
          await game.playSolution(level, touch ? 'touch' : 'mouse', winningMoves(level));
          await game.waitFor((s) => s.won, { what: `level file ${level} won` });
          wins++;
          level++;
          if (level > LAST) await game.waitFor(() => false, { what: 'the close', timeout: 60000 });
          await game.waitPlayable(level);
        }
      } catch (e) {
        if (!(e instanceof Interrupted)) throw e;
      }
      before = { snapshot: game.last };
      if (game.last.flyingCoins > 0) flyingAtClose++;
      await game.page.close();
      closes++;
    }
    if (ctx !== context) await ctx.close();
    note(`${closes} closes (${exact} right after the last write, ${flyingAtClose} with coins in the air), ${wins} wins, ${runs} runs from a fresh store, seed ${SEED}`);
  },
};
