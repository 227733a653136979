// A hint searches off the frame: from the ask to the move it shows, no frame of the page's
// main loop takes longer than 50 ms.
'use strict';

const { Game } = require('../lib/game');
const { winningMoves } = require('../lib/solutions');

const LIMIT_MS = 50;

module.exports = {
  name: 'a hint shows a move with no frame over 50 ms',
  async run({ context, url, note }) {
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
    // The move's glow and arrow start: their first frames count too.
    await game.waitFrames(30);
    const { work, gaps, game: frames } = await game.frameClock();
    if (frames.length < 30) throw new Error(`only ${frames.length} of the game's frames were timed`);
    const longest = Math.max(...frames);
    if (longest > LIMIT_MS)
      throw new Error(`a frame's update and drawing took ${longest.toFixed(1)} ms (limit ${LIMIT_MS}) while the hint searched`);
    const longestWork = Math.max(...work);
    if (longestWork > LIMIT_MS)
      throw new Error(`an animation frame's work took ${longestWork.toFixed(1)} ms (limit ${LIMIT_MS}) while the hint searched`);
    if (shown.store.COINS !== ready.store.COINS - 20) throw new Error(`the hint cost ${ready.store.COINS - shown.store.COINS} coins, not 20`);
    note(`${frames.length} frames from the ask, the longest ${longest.toFixed(1)} ms (update and drawing), ` +
      `${longestWork.toFixed(1)} ms of animation-frame work, ${Math.max(...gaps).toFixed(1)} ms between frames`);
  },
};
