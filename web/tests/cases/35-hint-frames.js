// A hint searches off the frame: from the ask until the move it shows has been drawn for half
// a second, no frame of the game (its update and its drawing, by its own timing) and no
// animation frame of the page takes longer than 50 ms.
'use strict';

const { Game } = require('../lib/game');
const { winningMoves } = require('../lib/solutions');

const LIMIT_MS = 50;
// A search on the frame stalls every ask the same way; a machine busy with something else
// stalls one now and then. Each attempt is a fresh store, so one long frame gets one more try.
const ATTEMPTS = 2;

async function askForHint(context, url) {
  const game = await Game.open(context, url, { touch: true });
  // Levels 1 and 2 pay the 20 coins a hint costs.
  for (const level of [0, 1]) {
    await game.playSolution(level, 'touch', winningMoves(level));
    await game.waitFor((s) => s.store.LEVELINDEX === level + 1 && !s.flyingCoins, { what: `level file ${level} paid`, timeout: 30000 });
  }
  const ready = await game.waitPlayable(2);
  if (ready.store.COINS < 20) throw new Error(`${ready.store.COINS} coins, too few for a hint`);
  await game.resetFrameClock();
  await game.tap('touch', 'HintButton');
  const shown = await game.waitFor((s) => s.hint && s.hint !== 'lost', { what: 'the hint to show a move', interval: 200 });
  if (shown.store.COINS !== ready.store.COINS - 20) throw new Error(`the hint cost ${ready.store.COINS - shown.store.COINS} coins, not 20`);
  // The move's glow and arrow start: their first frames count too.
  await game.waitFrames(30);
  const { work, gaps, game: frames } = await game.frameClock();
  if (frames.length < 30) throw new Error(`only ${frames.length} of the game's frames were timed`);
  return { frames: frames.length, longest: Math.max(...frames), longestWork: Math.max(...work), longestGap: Math.max(...gaps) };
}

module.exports = {
  name: 'a hint shows a move with no frame over 50 ms',
  async run({ context, url, note }) {
    for (let attempt = 1; ; attempt++) {
      const ctx = attempt === 1 ? context : await context.browser().createBrowserContext();
      let r;
      try {
        r = await askForHint(ctx, url);
      } finally {
        if (ctx !== context) await ctx.close();
      }
      const over = r.longest > LIMIT_MS || r.longestWork > LIMIT_MS;
      const what = `${r.frames} frames from the ask, the longest ${r.longest.toFixed(1)} ms (update and drawing), ` +
        `${r.longestWork.toFixed(1)} ms of animation-frame work, ${r.longestGap.toFixed(1)} ms between frames`;
      if (!over) {
        note(what + (attempt > 1 ? ` (attempt ${attempt})` : ''));
        return;
      }
      if (attempt >= ATTEMPTS) throw new Error(`every ask had a frame over ${LIMIT_MS} ms; the last: ${what}`);
      note(`attempt ${attempt} had a frame over ${LIMIT_MS} ms: ${what}`);
    }
  },
};
