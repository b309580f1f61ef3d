// Takes docs/screenshots/web-phone.png (360 by 640) and web-tablet.png
// (1024 by 768, landscape): the panel in headless Chromium against a private
// mosquitto, with the bridge mid-turn from 10 to 25 as the desktop pictures
// show it.
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { startBroker } from '../../tests/web/support/broker.mjs';
import { startDriver } from '../../tests/web/support/webdriver.mjs';
import { connectClient, state } from '../../tests/web/support/standin.mjs';
import { waitForStatus } from '../../tests/web/support/page.mjs';

const [webDir, outDir] = process.argv.slice(2);
const broker = await startBroker({ webDir });
const driver = await startDriver();
const bridge = await connectClient(broker.mqttUrl);
try {
  await bridge.publish('rvc/tt1/status', 'online', { retain: true });
  await bridge.publish('rvc/tt1/state', state({ position: 10, moving: true, direction: 'right', target: 25 }), {
    retain: true,
  });
  const shots = [
    ['web-phone.png', { width: 360, height: 640, language: 'nl' }],
    ['web-tablet.png', { width: 1024, height: 768, language: 'en' }],
  ];
  for (const [file, options] of shots) {
    const browser = await driver.open(options);
    await browser.go(`${broker.pageUrl}?id=tt1`);
    await waitForStatus(browser, /25/);
    writeFileSync(path.join(outDir, file), await browser.screenshot());
    console.log(path.join(outDir, file));
    await browser.close();
  }
} finally {
  await bridge.end();
  await driver.stop();
  await broker.stop();
}
