#!/usr/bin/env node
// The pictures of the web build in docs/: the game in headless Chromium with a
// phone's viewport (390x844 CSS pixels at 2 device pixels each, touch, the
// mobile viewport), played by touch. Needs a built build/web.
//
//   node tests/web/screenshots.js [--out docs]
'use strict';
const path = require('path');
const { start, openGame, waitForFrames, dump, ROOT } = require('./browser.js');

const out = process.argv.includes('--out') ? process.argv[process.argv.indexOf('--out') + 1] : path.join(ROOT, 'docs');
const PHONE = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

const runTo = async (page, n) => {
  await page.evaluate((f) => Module._wf_web_gate(f), n);
  await waitForFrames(page, n);
};
const shot = (page, name) => page.screenshot({ path: path.join(out, name) });

async function main() {
  const session = await start();
  try {
    // Intro 1 from a fresh start: the tutorial popup, then a pull held down.
    let { page } = await openGame(session, { query: 'frame-time=0.0166667&hold=1', viewport: PHONE });
    await waitForFrames(page, 1);
    // The first start's question about play statistics: "No, thanks".
    await runTo(page, 10);
    await shot(page, 'web-consent.png');
    const decline = (await dump(page)).objects.find((o) => o.name === 'Decline' && o.activeInHierarchy);
    if (decline) {
      const r = await page.evaluate(() => { const b = Module.canvas.getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; });
      const d0 = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      // Dump positions are the game's screen pixels, from the bottom left.
      await page.touchscreen.touchStart(r[0] + decline.position[0] * r[2] / d0[0], r[1] + r[3] - decline.position[1] * r[3] / d0[1]);
      await runTo(page, 12);
      await page.touchscreen.touchEnd();
    }
    await runTo(page, 40);
    await shot(page, 'web-intro-1-popup.png');
    const close = await page.evaluate(() => {
      // The close control's place on the page: the popup's button is at the
      // same fraction of the screen as on the desktop (595 of 1280 from below).
      const r = Module.canvas.getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height * (1 - 595 / 1280)];
    });
    await page.touchscreen.touchStart(close[0], close[1]);
    await runTo(page, 43);
    await page.touchscreen.touchEnd();
    await runTo(page, 100);
    const w = PHONE.width, h = PHONE.height;
    await page.touchscreen.touchStart(w / 2, h * 0.6);
    for (let i = 1; i <= 6; i++) {
      await runTo(page, 100 + 2 * i);
      await page.touchscreen.touchMove(w / 2 - 4 * i, h * 0.6 + 14 * i);
    }
    await runTo(page, 130);
    await shot(page, 'web-intro-1-pull.png');
    await page.touchscreen.touchEnd();
    await runTo(page, 190);
    await shot(page, 'web-intro-1-flight.png');
    await page.close();

    // A busier level, straight from its scene.
    ({ page } = await openGame(session, { query: 'scene=Scenes/Levels/Intro/4&frame-time=0.0166667&hold=1',
                                          viewport: PHONE }));
    await waitForFrames(page, 1);
    await runTo(page, 60);
    await shot(page, 'web-intro-4.png');
    const d = await dump(page);
    console.log(`screenshots in ${out} (last scene: ${d.activeScene.path})`);
  } finally {
    await session.stop();
  }
}

main().catch((e) => {
  console.error('screenshots: ' + (e && e.stack || e));
  process.exit(1);
});
