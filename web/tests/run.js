#!/usr/bin/env node
// The browser tests: node run.js [--root DIR] [NAME ...] plays the web build in headless
// chromium (each test in a browser context of its own) and prints one PASS or FAIL line a
// test; the exit status is 1 when any fails. NAME picks tests by name.
'use strict';

const fs = require('fs');
const path = require('path');
const { startServer, launch } = require('./lib/browser');

const CASES = path.join(__dirname, 'cases');
// Generous: a loaded machine with two cores runs the browser's software renderer slowly.
const TEST_TIMEOUT_MS = Number(process.env.VELLOREN_WEB_TEST_TIMEOUT || 600) * 1000;

async function main() {
  const argv = process.argv.slice(2);
  let root = path.join(__dirname, '..', '..', 'build', 'web');
  const names = [];
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--root') root = argv[++i];
    else names.push(argv[i]);
  }
  for (const f of ['index.html', 'velloren.js', 'velloren.wasm']) {
    if (!fs.existsSync(path.join(root, f))) {
      console.error(`web tests: ${path.join(root, f)} is missing: build the web version first (./scripts/web.sh --no-serve)`);
      process.exit(1);
    }
  }
  const all = fs
    .readdirSync(CASES)
    .filter((f) => f.endsWith('.js'))
    .sort()
    .map((f) => ({ file: f, ...require(path.join(CASES, f)) }));
  const chosen = names.length ? all.filter((t) => names.some((n) => t.name.includes(n) || t.file.includes(n))) : all;
  if (!chosen.length) {
    console.error('web tests: no test matches ' + names.join(' '));
    process.exit(2);
  }

  const { server, url } = await startServer(root);
  const browser = await launch();
  const started = Date.now();
  let failed = 0;
  try {
    for (const t of chosen) {
      const t0 = Date.now();
      const context = await browser.createBrowserContext();
      const notes = [];
      let error = null;
      let timer;
      try {
        await Promise.race([
          t.run({ context, url, root, note: (s) => notes.push(s) }),
          new Promise((_, reject) => {
            timer = setTimeout(() => reject(new Error(`took longer than ${TEST_TIMEOUT_MS / 1000} s`)), TEST_TIMEOUT_MS);
          }),
        ]);
      } catch (e) {
        error = e;
        // What each page showed when the test failed, for the one reading the report.
        const shots = path.join(__dirname, '..', '..', 'build', 'web-test-shots');
        fs.mkdirSync(shots, { recursive: true });
        const pages = await context.pages().catch(() => []);
        for (const [i, page] of pages.entries()) {
          const file = path.join(shots, `${t.file.replace(/\.js$/, '')}-${i}.png`);
          if (await page.screenshot({ path: file }).then(() => true, () => false)) notes.push('screenshot ' + path.relative(process.cwd(), file));
        }
      } finally {
        clearTimeout(timer);
        await context.close().catch(() => {});
      }
      const secs = ((Date.now() - t0) / 1000).toFixed(1);
      if (error) {
        failed++;
        console.log(`FAIL ${t.name} (${secs} s): ${error.message}${notes.length ? ' (' + notes.join('; ') + ')' : ''}`);
      } else {
        console.log(`PASS ${t.name} (${secs} s)${notes.length ? ': ' + notes.join('; ') : ''}`);
      }
    }
  } finally {
    await browser.close().catch(() => {});
    server.close();
  }
  const total = ((Date.now() - started) / 1000).toFixed(1);
  console.log(`web tests: ${chosen.length - failed} of ${chosen.length} passed in ${total} s`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error('web tests: ' + (e && e.stack ? e.stack : e));
  process.exit(1);
});
