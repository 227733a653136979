// The page around the game: loads velloren.js / .wasm / .data with a progress bar, keeps the
// browser's own gestures off the board, and registers the service worker that keeps the game
// playable offline. Sound is the game's: its audio backend resumes the browser's audio context
// at the first touch, click or key.
'use strict';

(function () {
  const loading = document.getElementById('loading');
  const fill = document.getElementById('bar-fill');
  const statusLine = document.getElementById('status');
  const canvas = document.getElementById('canvas');

  // --- No browser gestures over the game: no scroll, pinch, double-tap zoom or callout ---------
  const stop = (e) => { if (e.cancelable) e.preventDefault(); };
  document.addEventListener('touchmove', stop, { passive: false });
  document.addEventListener('gesturestart', stop, { passive: false });
  document.addEventListener('dblclick', stop, { passive: false });

  // --- Loading bar -----------------------------------------------------------------------------
  // Bytes are counted per file: the wasm through our own streamed fetch, the data through the
  // loader's own "Downloading data... (N/M)" status.
  const bytes = { wasm: [0, 0], data: [0, 0] };
  let failed = false;
  let shownPct = 0;
  function showProgress() {
    let got = 0, total = 0;
    for (const [g, t] of Object.values(bytes)) { got += g; total += t; }
    // A file's size joins the total only once its download starts: the bar never goes back.
    const pct = Math.max(shownPct, total > 0 ? Math.min(100, Math.round((100 * got) / total)) : 0);
    if (pct === shownPct) return;
    shownPct = pct;
    fill.style.width = pct + '%';
    loading.setAttribute('aria-valuenow', String(pct));
  }
  function setStatus(text) {
    if (failed) return;
    const m = /\(([\d.]+)\/([\d.]+)\)/.exec(text || '');
    if (m) {
      bytes.data = [Number(m[1]), Number(m[2])];
      showProgress();
      statusLine.textContent = 'Loading…';
    } else if (text) {
      statusLine.textContent = text.replace(/\.\.\.$/, '…');
    }
  }
  function fail(text) {
    if (failed) return;
    failed = true;
    loading.classList.remove('done');
    loading.classList.add('failed');
    statusLine.textContent = text;
  }

  // The wasm is fetched here so its download can be counted; it still compiles as it streams.
  function instantiateWasm(imports, done) {
    const url = 'velloren.wasm';
    fetch(url, { credentials: 'same-origin' })
      .then((response) => {
        if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
        const total = Number(response.headers.get('Content-Length')) || 0;
        bytes.wasm = [0, total];
        showProgress();
        let body = response.body;
        if (body && typeof TransformStream === 'function') {
          body = body.pipeThrough(new TransformStream({
            transform(chunk, controller) {
              bytes.wasm[0] += chunk.byteLength;
              showProgress();
              controller.enqueue(chunk);
            },
          }));
        }
        const counted = new Response(body, { headers: { 'Content-Type': 'application/wasm' } });
        if (WebAssembly.instantiateStreaming) return WebAssembly.instantiateStreaming(counted, imports);
        return counted.arrayBuffer().then((b) => WebAssembly.instantiate(b, imports));
      })
      .then((r) => done(r.instance, r.module))
      .catch((e) => fail('The game could not load: ' + (e && e.message ? e.message : e)));
    return {};
  }

  let firstFrameSeen = false;
  // The game calls this once its first frame is drawn.
  function onFirstFrame() {
    if (firstFrameSeen) return;
    firstFrameSeen = true;
    performance.mark('velloren-first-frame');
    if (failed) return;
    loading.classList.add('done');
    setTimeout(() => { if (!failed) loading.style.display = 'none'; }, 300);
    canvas.focus();
  }

  window.Module = {
    canvas,
    instantiateWasm,
    setStatus,
    monitorRunDependencies(left) {
      if (left === 0) statusLine.textContent = 'Starting…';
    },
    onFirstFrame,
    onAbort(what) {
      fail('The game stopped: ' + (what || 'unknown error') + '\nReload the page to play again.');
    },
  };

  window.addEventListener('error', (e) => {
    if (!firstFrameSeen) fail('The game could not start: ' + (e.message || 'script error'));
  });

  // --- Offline: the service worker keeps a copy of the build after the first visit ------------
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('service worker: ' + e.message));
    });
  }

  const script = document.createElement('script');
  script.src = 'velloren.js';
  script.async = true;
  script.onerror = () => fail('The game could not load: velloren.js is missing');
  document.body.appendChild(script);
})();
