// Sound switched off in the settings by a tap stays off after a reload.
'use strict';

const { Game } = require('../lib/game');

module.exports = {
  name: 'sound switched off stays off after a reload',
  async run({ context, url }) {
    const game = await Game.open(context, url, { touch: true });
    await game.waitPlayable(0);
    const before = await game.snapshot();
    if (before.settings.sound !== 1) throw new Error('a fresh install starts with sound ' + before.settings.sound);
    await game.tap('touch', 'SettingsButton');
    await game.waitFor((s) => s.screens.settings && s.screens.screenIsOpen, { what: 'the settings screen' });
    // The panel slides in; a tap lands where the switch will rest.
    await game.waitGameTime(0.8);
    await game.tap('touch', 'SoundSwitch');
    await game.waitFor((s) => s.settings.sound === 0 && s.store.SettingsSoundFx === 0, {
      what: 'sound off, stored as SettingsSoundFx 0',
    });
    await game.reload();
    const after = await game.waitFor((s) => s.settings, { what: 'the settings after the reload' });
    if (after.settings.sound !== 0) throw new Error('after the reload sound is ' + after.settings.sound);
    if (after.store.SettingsSoundFx !== 0) throw new Error('after the reload SettingsSoundFx is ' + after.store.SettingsSoundFx);
  },
};
