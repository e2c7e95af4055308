// Runs before the game's main(): the saved-game folder and the page's settings.
//
// The saved game lives where SDL puts per-user files in the browser
// ("/libsdl/<org>/<app>/"): an IndexedDB-backed folder, read back before the
// game starts, and written back after every change (Module.wfPersist, called
// by the store after each write) and when the page is hidden. Writes that come
// while one is on the way are merged into one more.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // Settings a page script may give the game as environment variables
  // (window.wellflightEnv = {NAME: "value"}), e.g. the analytics endpoints.
  var env = (typeof window !== 'undefined' && window.wellflightEnv) || {};
  Object.keys(env).forEach(function (k) { ENV[k] = String(env[k]); });

  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('wf-saved-game');
  FS.syncfs(true, function (err) {
    if (err) console.warn('Wellflight: the saved game cannot be read from the browser storage (' + err + ')');
    removeRunDependency('wf-saved-game');
  });

  var busy = false, again = false;
  Module.wfPersist = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn('Wellflight: the saved game cannot be written to the browser storage (' + err + ')');
      if (again) { again = false; Module.wfPersist(); }
    });
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module.wfPersist();
  });
  window.addEventListener('pagehide', function () { Module.wfPersist(); });
});
