// The broker set-up the README gives a shared layout network, its access
// rules as docs/mosquitto/rvc.acl has them: anyone may watch, only the
// driver (and the operator, Home Assistant) may drive. The page tells an
// anonymous user why nothing moved, and drives once signed in.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { startBroker } from './support/broker.mjs';
import { startDriver } from './support/webdriver.mjs';
import { standInBridge } from './support/standin.mjs';
import { eventually } from './support/processes.mjs';
import { waitForStatus } from './support/page.mjs';

let broker;
let driver;
let bridge;

before(async () => {
  // The password file is written into the broker's folder before it reads
  // its configuration; the access rules are the example's own.
  const files = { passwd: null };
  broker = await startBroker({
    webDir: process.env.RVC_WEB_DIR,
    extra: (folder) => {
      files.passwd = path.join(folder, 'rvc.passwd');
      writeFileSync(files.passwd, '');
      const passwd = process.env.RVC_MOSQUITTO_PASSWD || 'mosquitto_passwd';
      execFileSync(passwd, ['-b', files.passwd, 'rvc-mqtt', 'bridge-secret']);
      execFileSync(passwd, ['-b', files.passwd, 'driver', 'driver-secret']);
      return ['allow_anonymous true', `password_file ${files.passwd}`, `acl_file ${process.env.RVC_BROKER_ACL}`].join(
        '\n',
      );
    },
  });
  driver = await startDriver();
  bridge = await standInBridge(broker.mqttUrl, { username: 'rvc-mqtt', password: 'bridge-secret' });
});

after(async () => {
  await bridge?.end();
  await driver?.stop();
  await broker?.stop();
});

test('anonymous users watch; a signed-in driver turns the bridge', async () => {
  const browser = await driver.open();
  await browser.go(`${broker.pageUrl}?id=tt1`);
  await waitForStatus(browser, /^Bridge at 10\. RVC online\.$/);

  const from = bridge.received.length;
  await browser.click(await browser.byRole('button', '30'));
  await waitForStatus(browser, /Not allowed: sign in to drive the turntable\.$/);
  assert.equal(bridge.received.slice(from).length, 0, 'nothing reached the bridge');

  // MQTT.js happens to report the close of the connection the sign-in ends
  // before the new one is up; held back here until it is, as any later
  // report, it must leave the new connection alone.
  await browser.run(() => {
    const prototype = window.mqtt.MqttClient.prototype;
    const emit = prototype.emit;
    const held = [];
    window.lateCloses = 0;
    prototype.emit = function (event, ...args) {
      if (event === 'close' && this.disconnecting) {
        held.push(() => emit.call(this, event, ...args));
        return true;
      }
      const result = emit.call(this, event, ...args);
      if (event === 'connect') {
        const late = held.splice(0);
        for (const report of late) report();
        window.lateCloses += late.length;
      }
      return result;
    };
  });
  await browser.click((await browser.all('.sign-in summary'))[0]);
  await browser.run(() => {
    document.getElementById('user').value = 'driver';
    document.getElementById('password').value = 'driver-secret';
  });
  await browser.click(await browser.byRole('button', 'Sign in'));
  await eventually(() => browser.run(() => window.lateCloses), { what: 'the old connection reported closed' });
  await waitForStatus(browser, /^Bridge at 10\. RVC online\.$/);
  await browser.click(await browser.byRole('button', '30'));
  assert.equal((await bridge.next('rvc/tt1/set/position', from)).payload, '30');

  // The password lives in the page's memory, not in storage any script of
  // the origin could read after the tab is gone.
  const stored = await browser.run(() =>
    [sessionStorage, localStorage].flatMap((store) => Object.keys(store).map((key) => store.getItem(key))),
  );
  assert.ok(!stored.some((value) => value.includes('driver-secret')), `stored: ${JSON.stringify(stored)}`);
  await browser.close();
});

test('with its scripts failing, the sign-in form puts the password in no address', async () => {
  const browser = await driver.open();
  await browser.cdp('Network.enable');
  await browser.cdp('Network.setBlockedURLs', { urls: ['*.js'] });
  await browser.go(`${broker.pageUrl}?id=tt1`);
  await browser.run(() => {
    window.notSubmitted = true;
  });
  await browser.click((await browser.all('.sign-in summary'))[0]);
  await browser.keys((await browser.all('#user'))[0], 'driver');
  await browser.keys((await browser.all('#password'))[0], 'driver-secret');
  await browser.click((await browser.all('#sign-in [type=submit]'))[0]);
  await eventually(() => browser.run(() => !window.notSubmitted), { what: 'the form submitted' });
  const address = await browser.run(() => location.href);
  assert.ok(!address.includes('driver-secret'), address);
  await browser.close();
});
