#!/usr/bin/env node
// Frames per second of a level at 720x1280 in the web build (Debian's headless
// Chromium) and in the desktop build (a window on a virtual X display), both
// playing the level's winning run (tests/data/runs) with the same fixed game
// time per frame, so both draw the same play. Vsync and the browser's frame
// rate limit are off: the figure is what the machine can draw, not the screen's
// rate. Both draw on the CPU here (SwiftShader's WebGL in the browser, Mesa's
// software GL on X), so the figures compare the builds, not a phone's GPU.
//
//   tools/web-build.sh && ./play --help >/dev/null     (the two release builds)
//   (cd tests/web && npm ci)                           (once; tools/web-test.sh does it too)
//   DISPLAY=:1 node bench/web_fps.js [--level Intro/4] [--frames 600]
//
// The first 90 frames (loading, the level's start) are not counted. Intro 4,
// the default, is the busiest level (the lowest figures of both builds).
// Without DISPLAY the desktop build runs under xvfb-run.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const ROOT = path.join(__dirname, '..');
const { start, openGame, waitForFrames } = require(path.join(ROOT, 'tests', 'web', 'browser.js'));

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
}
const level = option('--level', 'Intro/4');
const frames = Number(option('--frames', 600));
const WARM = 90, HEIGHT = 1280, FRAME_TIME = 1 / 60;
const runFile = path.join(ROOT, 'tests', 'data', 'runs', level + '.json');
const run = JSON.parse(fs.readFileSync(runFile, 'utf8'));

async function web() {
  const session = await start({ extraArgs: ['--disable-gpu-vsync', '--disable-frame-rate-limit'] });
  try {
    const { page } = await openGame(session, { query: `scene=Scenes/Levels/${level}&frame-time=${FRAME_TIME}` });
    const now = () => page.evaluate(() => [Module._wf_web_frames(), performance.now()]);
    let t0 = null;
    // The run's touches, each sent once the game has drawn the frame before
    // its own (a frame or two late: the play stays close to the desktop's).
    for (const e of run.events) {
      if (e.frame > WARM + frames) break;
      if (!t0 && e.frame > WARM) { await waitForFrames(page, WARM); t0 = await now(); }
      await waitForFrames(page, e.frame - 1);
      const x = e.x, y = HEIGHT - e.y;
      if (e.type === 'mouse-down') await page.touchscreen.touchStart(x, y);
      else if (e.type === 'mouse-move') await page.touchscreen.touchMove(x, y);
      else if (e.type === 'mouse-up') await page.touchscreen.touchEnd();
    }
    if (!t0) { await waitForFrames(page, WARM); t0 = await now(); }
    await waitForFrames(page, WARM + frames);
    const t1 = await now();
    return ((t1[0] - t0[0]) * 1000) / (t1[1] - t0[1]);
  } finally {
    await session.stop();
  }
}

// The desktop release build, run for `n` frames; wall seconds.
function desktopRun(n) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'wf-bench-'));
  const args = ['--scene', `Scenes/Levels/${level}`, '--input', runFile, '--frame-time', String(FRAME_TIME),
                '--frames', String(n), '--store', path.join(dir, 'store.sqlite'), '--size', '720x1280'];
  const env = { ...process.env, SDL_RENDER_VSYNC: '0', SDL_AUDIODRIVER: 'dummy',
                WF_ANALYTICS_EVENTS_URL: 'http://127.0.0.1:9/e', WF_ANALYTICS_PROGRESSION_URL: 'http://127.0.0.1:9/p' };
  const game = path.join(ROOT, 'build', 'release', 'wellflight');
  const cmd = process.env.DISPLAY ? [game, ...args] : ['xvfb-run', '-a', '-s', '-screen 0 800x1400x24', game, ...args];
  const t = process.hrtime.bigint();
  execFileSync(cmd[0], cmd.slice(1), { env, stdio: 'ignore' });
  const seconds = Number(process.hrtime.bigint() - t) / 1e9;
  fs.rmSync(dir, { recursive: true, force: true });
  return seconds;
}

// The difference of a short and a long run leaves out the start-up.
function desktop() {
  const best = (n) => Math.min(desktopRun(n), desktopRun(n));
  return frames / (best(WARM + frames) - best(WARM));
}

(async () => {
  for (const f of [path.join(ROOT, 'build', 'web', 'wellflight.wasm'), path.join(ROOT, 'build', 'release', 'wellflight')]) {
    if (!fs.existsSync(f)) {
      console.error(`web_fps: ${f} is missing; build first: tools/web-build.sh && ./play --help`);
      process.exit(2);
    }
  }
  const w = await web();
  const d = desktop();
  console.log(`${level} at 720x1280, ${frames} frames of its winning run:`);
  console.log(`  web build (headless Chromium, SwiftShader WebGL): ${w.toFixed(1)} fps`);
  console.log(`  desktop build (X window, software GL):            ${d.toFixed(1)} fps`);
})().catch((e) => {
  console.error('web_fps: ' + (e && e.stack || e));
  process.exit(1);
});
