#!/usr/bin/env node
// The web build in a real browser: Debian's headless Chromium plays the first
// level by touch the way a phone's browser would, and the saved game outlives
// a reload. Run by tools/web-test.sh (./test); needs a built build/web.
//
//   node tests/web/play_test.js [--out DIR]    (screenshots go to DIR)
//
// A fresh start first asks about play statistics: the test answers yes with a
// tap, and the statistics go to the test's local server.
// The page runs with a fixed frame time (?frame-time=), so the game advances
// 1/60 s per drawn frame whatever the machine's speed, and the winning run of
// Intro 1 (tests/data/runs/Intro/1.json, the desktop replay) is played as touch
// events, each in the frame the run gives it: the same play as the desktop's,
// so it ends the same way, with all three stars.
'use strict';
const fs = require('fs');
const path = require('path');
const { start, waitForFrames, dump, openGame, ROOT } = require('./browser.js');

const out = process.argv.includes('--out') ? process.argv[process.argv.indexOf('--out') + 1]
                                           : path.join(ROOT, 'build', 'web-test');
const HEIGHT = 1280;
const run = JSON.parse(fs.readFileSync(path.join(ROOT, 'tests', 'data', 'runs', 'Intro', '1.json'), 'utf8'));

let failures = 0;
function check(ok, what, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${!ok && detail !== undefined ? ': ' + JSON.stringify(detail) : ''}`);
  if (!ok) failures++;
  return ok;
}

const ship = (d) => d.objects.find((o) => o.name === 'Ship' && o.tag === 'Player');
const fuel = (o) => (o && o.tanks ? o.tanks.Fuel : undefined);
const popupShown = (d) => d.objects.some((o) => o.name === 'Intro Popup' && o.activeInHierarchy);

// The game is held after frame `n` (wf_web_gate) once it has drawn it.
async function runTo(page, n) {
  await page.evaluate((f) => Module._wf_web_gate(f), n);
  await waitForFrames(page, n);
}

// Plays the run's events up to and including `last` (a frame number) as
// touches, each in exactly its frame: the game is held after frame N - 1, the
// touch is sent and reaches the page's queue, and frame N, once let run, sees
// it. The game stays held after the last event's frame - 1.
async function playEvents(page, events, last) {
  while (events.length && events[0].frame <= last) {
    const frame = events[0].frame;
    await runTo(page, frame - 1);
    while (events.length && events[0].frame === frame) {
      const e = events.shift();
      const x = e.x, y = HEIGHT - e.y;  // the run's origin is the bottom left
      if (e.type === 'mouse-down') await page.touchscreen.touchStart(x, y);
      else if (e.type === 'mouse-move') await page.touchscreen.touchMove(x, y);
      else if (e.type === 'mouse-up') await page.touchscreen.touchEnd();
    }
  }
}

async function main() {
  fs.mkdirSync(out, { recursive: true });
  const session = await start();
  let log = [];
  try {
    const game = await openGame(session, { query: 'frame-time=0.0166667&hold=1' });
    const { page, problems } = game;
    log = game.log;

    // The first drawn frame, then the very first start's question about play
    // statistics, answered yes by a tap (the uploads go to the local server).
    const INTRO_1 = 'Assets/Scenes/Levels/Intro/1.json';
    await waitForFrames(page, 1);
    await runTo(page, 10);
    let d = await dump(page);
    const agree = d.objects.find((o) => o.name === 'Agree' && o.activeInHierarchy);
    check(d.activeScene.path === 'Assets/Scenes/Main.json' && agree, 'a fresh start asks about play statistics first',
          d.activeScene);
    await page.screenshot({ path: path.join(out, 'consent.png') });
    let opened = 10;
    if (agree) {
      await page.touchscreen.touchStart(agree.position[0], HEIGHT - agree.position[1]);
      await runTo(page, 12);
      await page.touchscreen.touchEnd();
      for (opened = 12; opened < 200 && d.activeScene.path !== INTRO_1; ) {
        await runTo(page, ++opened);
        d = await dump(page);
      }
    }
    check(d.activeScene.path === INTRO_1, 'the answer opens Intro 1', d.activeScene);
    // The desktop replay's frame 1 is the one that opened Intro 1 (the
    // headless game asks nothing): its frames count from here.
    const shift = opened - 1;
    await runTo(page, shift + 15);
    d = await dump(page);
    const start0 = ship(d);
    check(start0 && fuel(start0) > 0, 'the ship starts with fuel', start0);
    check(popupShown(d), 'the tutorial popup is shown');
    await page.screenshot({ path: path.join(out, 'intro-1-start.png') });

    // The popup's close tap, then the first pull and release.
    const events = run.events.map((e) => ({ ...e, frame: e.frame + shift }));
    const firstKick = events.filter((e) => e.type === 'mouse-up')[1].frame;
    await playEvents(page, events, shift + 25);
    await runTo(page, shift + 55);
    check(!popupShown(await dump(page)), 'a tap closes the tutorial popup');
    await playEvents(page, events, firstKick);
    await runTo(page, firstKick + 40);
    d = await dump(page);
    const flown = ship(d);
    const moved = Math.hypot(flown.position[0] - start0.position[0], flown.position[1] - start0.position[1]);
    const speed = flown.velocity ? Math.hypot(flown.velocity[0], flown.velocity[1]) : 0;
    check(moved > 0.25 && speed > 0.1, 'the pull and release flings the ship',
          { from: start0.position, to: flown.position, velocity: flown.velocity });
    check(fuel(flown) < fuel(start0), 'the kick spent fuel', { before: fuel(start0), after: fuel(flown) });
    await page.screenshot({ path: path.join(out, 'intro-1-flight.png') });

    // The rest of the winning run: the ship reaches the exit, the level is won.
    await playEvents(page, events, Infinity);
    await page.evaluate(() => Module._wf_web_gate(-1));
    await page.waitForFunction(() => {
      const s = JSON.parse(UTF8ToString(Module._wf_web_dump())).objects.find((o) => o.name === 'Ship' && o.tag === 'Player');
      return s && !s.activeSelf;
    }, { timeout: 120000, polling: 100 }).then(() => check(true, 'the touch play wins Intro 1'),
                                              () => check(false, 'the touch play wins Intro 1', ship(d)));
    d = await dump(page);
    const stars = ['Star 1', 'Star 2', 'Star 3'].filter((n) => d.objects.some((o) => o.name === n && !o.activeSelf));
    check(stars.length === 3, 'all three stars taken, as in the desktop replay', stars);
    await waitForFrames(page, (await page.evaluate(() => Module._wf_web_frames())) + 60);
    await page.screenshot({ path: path.join(out, 'intro-1-won.png') });
    // The saved game is written to the browser's storage in the background:
    // wait until no copy is on its way.
    await page.waitForFunction(() => Module.wfPersistIdle && Module.wfPersistIdle(), { timeout: 30000, polling: 50 });

    // A reload starts the game again from the saved game: the level is passed,
    // so Main goes on with the next one.
    await page.reload({ waitUntil: 'load' });
    await waitForFrames(page, 1);
    await page.evaluate(() => Module._wf_web_gate(-1));
    await waitForFrames(page, 5);
    d = await dump(page);
    check(d.activeScene.path === 'Assets/Scenes/Levels/Intro/2.json',
          'after a reload the game goes on with Intro 2, without asking again', d.activeScene);
    await page.screenshot({ path: path.join(out, 'intro-2-after-reload.png') });

    check(session.served.received.some((r) => r.path === '/analytics/events'),
          'after the yes, play statistics reach the server', session.served.received.length);
    check(problems.length === 0, 'no console errors', problems);
  } catch (e) {
    console.error('the page\'s console so far:\n  ' + log.slice(-40).join('\n  '));
    throw e;
  } finally {
    await session.stop();
  }
  console.log(failures ? `web play test: ${failures} check(s) failed (screenshots in ${out})`
                       : `web play test: all checks passed (screenshots in ${out})`);
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.error('web play test: ' + (e && e.stack || e));
  process.exit(1);
});
