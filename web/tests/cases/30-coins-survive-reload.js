// A row cleared, the page reloaded while its coins are in the air: every coin is there.
'use strict';

const { Game } = require('../lib/game');
const { winningMoves } = require('../lib/solutions');

const owed = (store) => (store.COINS || 0) + (store.COINSPENDING || 0);

module.exports = {
  name: 'coins in the air when the page reloads all land',
  async run({ context, url, note }) {
    const game = await Game.open(context, url, { touch: true });
    await game.playSolution(0, 'touch', winningMoves(0));
    const flying = await game.waitFor((s) => s.flyingCoins > 0, { what: 'coins flying', timeout: 20000 });
    const expected = owed(flying.store);
    if (!(expected > 0)) throw new Error('coins fly but the store owes none: ' + JSON.stringify(flying.store));
    await game.reload();
    const s = await game.waitFor((s) => s.running && s.coins, { what: 'the level after the reload' });
    if (s.store.COINSPENDING) throw new Error(`${s.store.COINSPENDING} coins still pending after the start`);
    if (s.store.COINS !== expected) throw new Error(`the store holds ${s.store.COINS} coins, ${expected} were owed`);
    if (s.coins.value !== expected) throw new Error(`the counter shows ${s.coins.value} coins, ${expected} were owed`);
    note(`${flying.flyingCoins} coins in the air, ${expected} owed and found`);
  },
};
