// Runs before the game's main(): the saved-game folder and the page's settings.
//
// The saved game lives where SDL puts per-user files in the browser
// ("/libsdl/<org>/<app>/"): an IndexedDB-backed folder, read back before the
// game starts, and written back after every change (Module.wfPersist, called
// by the store after each write) and when the page is hidden. Writes that come
// while one is on the way are merged into one more.
// The page's address may give the game a few of its options, for tests and
// benchmarks: ?scene=Scenes/Levels/Intro/4&frame-time=0.0166667 runs the game
// as "wellflight --scene ... --frame-time ...". Other keys are ignored; the
// game checks the values as it does on the command line.
Module.arguments = Module.arguments || [];
if (typeof location !== 'undefined') {
  var query = new URLSearchParams(location.search);
  ['scene', 'frame-time'].forEach(function (name) {
    if (query.has(name)) Module.arguments.push('--' + name, query.get(name));
  });
  // ?hold=N: the game stops after N frames until a script lets it go on
  // (Module._wf_web_gate), so a test can send input in an exact frame.
  if (/^[0-9]+$/.test(query.get('hold') || '')) Module.wfHoldAt = Number(query.get('hold'));
}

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
  // True when every write has reached the browser storage (for tests).
  Module.wfPersistIdle = function () { return !busy && !again; };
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
