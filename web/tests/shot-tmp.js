const { startServer, launch } = require('./lib/browser');
const { Game } = require('./lib/game');
(async () => {
  const { server, url } = await startServer('/tmp/web2-stage');
  const b = await launch();
  const ctx = await b.createBrowserContext();
  const g = await Game.open(ctx, url, { touch: false });
  await g.waitPlayable(0);
  await g.page.screenshot({ path: '/tmp/web2-desk.png' });
  const p = await g.cellPoint(5, 1);
  console.log(p);
  await b.close(); server.close();
})().catch(e => { console.error(e); process.exit(1); });
