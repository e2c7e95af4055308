// Shared by the browser test and the benchmark: serves the web build on a
// loopback port and opens it in the machine's headless Chromium over the
// DevTools protocol (puppeteer-core; nothing is downloaded at run time).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require('../../tools/web-serve.js');

const ROOT = path.join(__dirname, '..', '..');

// Chromium from WF_CHROMIUM, else the first of the usual names on PATH.
function findChromium() {
  if (process.env.WF_CHROMIUM) return process.env.WF_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const p = path.join(dir, name);
      try { fs.accessSync(p, fs.constants.X_OK); return p; } catch (e) { /* next */ }
    }
  }
  throw new Error('no Chromium found: install Debian\'s chromium or set WF_CHROMIUM');
}

// Starts the server and the browser. The profile is fresh (a new folder), so
// the saved game and the offline cache start empty. `extraArgs` go to
// Chromium as well.
async function start({ site = path.join(ROOT, 'build', 'web'), extraArgs = [] } = {}) {
  const served = await serve(site, 0);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'wf-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
                '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  // Chromium's sandbox cannot start as root.
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  args.push(...extraArgs);
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, protocolTimeout: 120000 });
  async function stop() {
    await browser.close().catch(() => {});
    served.server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  return { browser, served, stop };
}

// A phone's screen: 720x1280 CSS pixels, touch, the mobile viewport.
const PHONE = { width: 720, height: 1280, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

// Opens the game in a new tab with a phone's viewport. Analytics go to the
// local server's endpoint. `log` keeps the page's console; `problems` collects every console error, uncaught
// exception and failed request of the page, which the tests fail on.
async function openGame({ browser, served }, { query = '', viewport = PHONE } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const problems = [], log = [];
  page.on('console', (m) => {
    log.push(`${m.type()}: ${m.text()}`);
    if (m.type() === 'error') problems.push(`console: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`exception: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} (${r.failure() && r.failure().errorText})`));
  const base = served.url.replace(/\/$/, '');
  await page.evaluateOnNewDocument((b) => {
    window.wellflightEnv = { WF_ANALYTICS_EVENTS_URL: b + '/analytics/events',
                             WF_ANALYTICS_PROGRESSION_URL: b + '/analytics/progression' };
  }, base);
  await page.goto(served.url + (query ? '?' + query : ''), { waitUntil: 'load' });
  return { page, problems, log };
}

// Waits until the game has drawn `frames` frames (its own frame counter).
// The game's hooks are called only once its main() has run (a call before
// that, while the module is still loading, stalls the wait).
async function waitForFrames(page, frames, timeout = 60000) {
  await page.waitForFunction(() => typeof Module === 'object' && Module.calledRun === true, { timeout, polling: 50 });
  await page.waitForFunction((n) => Module._wf_web_frames() >= n, { timeout, polling: 10 }, frames);
}

// The game's dump (the same as --dump) through its exported hook.
async function dump(page) {
  return page.evaluate(() => JSON.parse(UTF8ToString(Module._wf_web_dump())));
}

module.exports = { start, openGame, waitForFrames, dump, PHONE, ROOT };
