// Level 1 won by a player's drag, once by one finger on a phone-sized page and once by the
// mouse on a landscape desktop page (the board letterboxed between bars).
'use strict';

const { Game } = require('../lib/game');
const { winningMoves } = require('../lib/solutions');

async function winBy(context, url, kind) {
  const game = await Game.open(context, url, { touch: kind === 'touch', name: kind });
  await game.playSolution(0, kind, winningMoves(0));
  const s = await game.waitFor((s) => s.won, { what: `level 1 won by ${kind}`, timeout: 30000 });
  const complete = game.records.events.find((e) => e.kind === 'progression' && e.status === 'complete');
  if (!complete) throw new Error(`${kind}: won, but no "complete" event reached a snapshot`);
  if (!s.store || s.store.LEVELINDEX !== 1) throw new Error(`${kind}: the store holds LEVELINDEX ${s.store && s.store.LEVELINDEX}, not 1`);
  await game.page.close();
}

module.exports = {
  name: 'level 1 won by touch and by mouse',
  async run({ context, url }) {
    await winBy(context, url, 'touch');
    // The mouse plays on a fresh store: the touch win moved this one on to level 2.
    const other = await context.browser().createBrowserContext();
    try {
      await winBy(other, url, 'mouse');
    } finally {
      await other.close();
    }
  },
};
