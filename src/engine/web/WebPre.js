// Run by the game's script before its main, in the page (not in its worker threads): the
// canvas, the console lines, and the data folder read back from the browser's lasting storage.
if (typeof ENVIRONMENT_IS_PTHREAD === 'undefined' || !ENVIRONMENT_IS_PTHREAD) {
  if (!Module.canvas && typeof document !== 'undefined') Module.canvas = document.getElementById('canvas');

  // Each log line is one console line with the text the desktop writes to standard error:
  // "info: ..." as a log, "warning: ..." as a warning, anything else there as an error.
  Module.print = function(text) { console.log(text); };
  Module.printErr = function(text) {
    if (text.startsWith('info: ')) console.log(text);
    else if (text.startsWith('warning: ')) console.warn(text);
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
