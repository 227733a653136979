// `?editor` in the page's address opens the level editor, as --editor does on the desktop,
// with no console error.
'use strict';

const { Game } = require('../lib/game');

module.exports = {
  name: 'the page at ?editor opens the level editor',
  async run({ context, url, note }) {
    const game = await Game.open(context, url, { query: '?editor' });
    const s = await game.waitFor((s) => s.editor, { what: 'the level editor', timeout: 60000 });
    await game.waitFrames(30);
    const errors = [...game.consoleErrors, ...game.pageErrors];
    if (errors.length) throw new Error(`${errors.length} console errors, the first: ${errors[0]}`);
    note(`scene ${s.scene}, status "${s.editor.status}"`);
  },
};
