// A whole level played, from the page's load through the win to the next level open to a
// move, writes no error to the browser's console and throws nothing.
'use strict';

const { Game } = require('../lib/game');
const { winningMoves } = require('../lib/solutions');

module.exports = {
  name: 'no console error during a whole level',
  async run({ context, url, note }) {
    const game = await Game.open(context, url, { touch: false });
    await game.playSolution(0, 'mouse', winningMoves(0));
    await game.waitFor((s) => s.won, { what: 'level 1 won' });
    await game.waitPlayable(1);
    const errors = [...game.consoleErrors, ...game.pageErrors];
    if (errors.length) throw new Error(`${errors.length} console errors, the first: ${errors[0]}`);
    note(`${game.consoleLines.length} console lines, none an error`);
  },
};
