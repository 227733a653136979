// Run by the game's script before its main, in the page (not in its worker threads): the
// canvas, the console lines, and the data folder read back from the browser's lasting storage.
if (typeof ENVIRONMENT_IS_PTHREAD === 'undefined' || !ENVIRONMENT_IS_PTHREAD) {
  if (!Module.canvas && typeof document !== 'undefined') Module.canvas = document.getElementById('canvas');

  // Each log line is one console line with the text the desktop writes to standard error:
  // "info: ..." as a log, "warning: ..." as a warning, anything else there as an error.
  Module.print = function(text) { console.log(text); };
  // The runtime's own warning on the main thread waiting for a thread is a warning: the
  // game's waits there are a search thread's last moment after its answer, or after it was
  // told to stop.
  Module.printErr = function(text) {
    if (text.startsWith('info: ')) console.log(text);
    else if (text.startsWith('warning: ') || text.startsWith('Blocking on the main thread')) console.warn(text);
    else console.error(text);
  };

  Module.preRun = Module.preRun || [];
  if (!Array.isArray(Module.preRun)) Module.preRun = [Module.preRun];
  Module.preRun.push(function() {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('velloren-data');
    FS.syncfs(true, function(err) {
      if (err) console.warn('warning: data folder: the browser\'s storage could not be read (' + err + ')');
      removeRunDependency('velloren-data');
    });
  });

  // The store's record is also kept in IndexedDB, whose writes are made durable on disk at
  // once; the browser's synchronous storage reaches its disk only seconds after a write, and a
  // killed browser loses those seconds. What IndexedDB holds is read here, before the game
  // starts, for the store to take whichever copy is newer.
  Module.vellorenLasting = {db: null, items: {}};
  Module.preRun.push(function() {
    if (typeof indexedDB === 'undefined') return;
    addRunDependency('velloren-lasting');
    var done = function() { removeRunDependency('velloren-lasting'); };
    var request;
    try {
      request = indexedDB.open('velloren', 1);
    } catch (e) {
      console.warn('warning: store: the browser\'s lasting storage cannot be opened (' + e + ')');
      done();
      return;
    }
    request.onupgradeneeded = function() { request.result.createObjectStore('records'); };
    request.onerror = function() {
      console.warn('warning: store: the browser\'s lasting storage cannot be opened (' + request.error + ')');
      done();
    };
    request.onsuccess = function() {
      var db = request.result;
      Module.vellorenLasting.db = db;
      try {
        var all = db.transaction('records', 'readonly').objectStore('records');
        var cursor = all.openCursor();
        cursor.onsuccess = function() {
          var c = cursor.result;
          if (!c) { done(); return; }
          if (typeof c.value === 'string') Module.vellorenLasting.items[c.key] = c.value;
          c.continue();
        };
        cursor.onerror = function() { done(); };
      } catch (e) {
        done();
      }
    };
  });

  // One copy to the lasting storage at a time; one asked for meanwhile follows it.
  var vellorenSaving = false;
  var vellorenSaveAgain = false;
  Module.vellorenSaveData = function() {
    if (vellorenSaving) {
      vellorenSaveAgain = true;
      return;
    }
    vellorenSaving = true;
    FS.syncfs(false, function(err) {
      vellorenSaving = false;
      if (err) console.warn('warning: data folder: not copied to the browser\'s storage (' + err + ')');
      if (vellorenSaveAgain) {
        vellorenSaveAgain = false;
        Module.vellorenSaveData();
      }
    });
  };
  if (typeof window !== 'undefined') {
    window.addEventListener('pagehide', function() { Module.vellorenSaveData(); });
    document.addEventListener('visibilitychange', function() {
      if (document.visibilityState === 'hidden') Module.vellorenSaveData();
    });
  }
}
