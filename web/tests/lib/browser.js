// Starts the static server on a free port and a headless chromium driven by puppeteer-core;
// each test gets a browser context of its own (its own storage, its own service worker).
'use strict';

const path = require('path');
const puppeteer = require('puppeteer-core');
const { createServer } = require('../../serve.js');

const CHROMIUM = process.env.VELLOREN_CHROMIUM || '/usr/bin/chromium';

async function startServer(root) {
  const server = createServer({ root: path.resolve(root), quiet: true });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

async function launch() {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    protocolTimeout: 120000,
    args: [
      '--no-sandbox',
      '--enable-unsafe-swiftshader',
      '--use-angle=swiftshader',
      '--mute-audio',
      '--autoplay-policy=no-user-gesture-required',
      // A page in the background still gets its frames: the tests open several.
      '--disable-background-timer-throttling',
      '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows',
    ],
  });
}

module.exports = { startServer, launch };
