// After one visit the game starts with its server gone (the service worker's copy answers),
// and the page is installable: a manifest with the 192 and 512 pixel icons it names.
'use strict';

const { startServer } = require('../lib/browser');
const { Game } = require('../lib/game');

const BUILD = ['velloren.js', 'velloren.wasm', 'index.html', 'page.js'];

module.exports = {
  name: 'the game starts offline after a visit and its manifest is installable',
  async run({ context, root, note }) {
    // A server of this test's own: it is stopped halfway.
    const { server, url } = await startServer(root);
    const sockets = new Set();
    server.on('connection', (s) => {
      sockets.add(s);
      s.on('close', () => sockets.delete(s));
    });
    try {
      const game = await Game.open(context, url, { touch: true });
      const manifest = await game.page.evaluate(async () => {
        const link = document.querySelector('link[rel=manifest]');
        const m = await (await fetch(link.href)).json();
        const icons = [];
        for (const icon of m.icons) {
          const blob = await (await fetch(new URL(icon.src, link.href))).blob();
          const bitmap = await createImageBitmap(blob);
          icons.push({ sizes: icon.sizes, type: blob.type, width: bitmap.width, height: bitmap.height });
        }
        return { display: m.display, orientation: m.orientation, start: m.start_url, icons };
      });
      for (const size of [192, 512]) {
        const icon = manifest.icons.find((i) => i.sizes === `${size}x${size}`);
        if (!icon || icon.width !== size || icon.height !== size || icon.type !== 'image/png')
          throw new Error(`the manifest has no ${size} x ${size} PNG icon: ${JSON.stringify(manifest.icons)}`);
      }
      if (manifest.orientation !== 'portrait') throw new Error('the manifest asks for ' + manifest.orientation);

      // The worker controls the page and holds the whole build.
      await game.page.waitForFunction(
        async (files) => {
          if (!navigator.serviceWorker.controller) return false;
          const cache = await caches.open('velloren');
          const have = (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1));
          return files.every((f) => have.includes(f));
        },
        { timeout: 60000, polling: 250 },
        BUILD,
      );
      const closed = new Promise((r) => server.close(r));
      for (const s of sockets) s.destroy();
      await closed;
      await game.reload();
      const s = await game.waitFor((s) => s.running, { what: 'the game to run offline', timeout: 60000 });
      note(`offline start at level ${s.level}, display ${manifest.display}`);
    } finally {
      server.close();
      for (const s of sockets) s.destroy();
    }
  },
};
