// The panel on a whole layout network: a private mosquitto, the RVC
// simulator and rvc-mqtt between them, the page in headless Chromium.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startBroker, servedBy } from './support/broker.mjs';
import { startDriver } from './support/webdriver.mjs';
import { connectClient } from './support/standin.mjs';
import { start, eventually } from './support/processes.mjs';
import { waitForStatus, firstStateTimes, describeFirstState } from './support/page.mjs';

const bin = process.env.RVC_BIN;
let broker;
let driver;
let simulator;
let bridge;
let watcher;

async function startSimulator() {
  // Slow enough steps that a turn can still be stopped from the page.
  const sim = start(`${bin}/rvc-sim`, ['--name', `rvc-web-${process.pid}`, '--step-ms', '120'], {
    ready: /^\/dev\/\S+\n/m,
  });
  await sim.started;
  return { ...sim, device: sim.stdout().split('\n')[0].trim() };
}

before(async () => {
  assert.ok(bin, 'RVC_BIN names the folder of rvc-sim and rvc-mqtt');
  broker = await startBroker({ webDir: process.env.RVC_WEB_DIR });
  driver = await startDriver();
  watcher = await connectClient(broker.mqttUrl);
  await watcher.subscribe('rvc/#');
  simulator = await startSimulator();
  bridge = start(`${bin}/rvc-mqtt`, [
    '--broker',
    `127.0.0.1:${broker.mqttPort}`,
    '--turntable',
    `tt1=${simulator.device}`,
  ]);
  await eventually(() => watcher.received.some((m) => m.topic === 'rvc/tt1/status' && m.payload === 'online'), {
    timeoutMs: 10000,
    what: 'rvc-mqtt online',
  });
});

after(async () => {
  await bridge?.stop();
  await simulator?.stop();
  await watcher?.end();
  await driver?.stop();
  await broker?.stop();
});

// A turn through rvc-mqtt and the simulator's slow steps takes longer than a
// stand-in's answer.
const TurnPatienceMs = 10000;

// The last state the bridge published, as JSON.
const lastState = () => {
  const states = watcher.received.filter((m) => m.topic === 'rvc/tt1/state');
  return states.length ? JSON.parse(states[states.length - 1].payload) : null;
};

let first;
let second;

test('the page loads with no console error and shows the bridge where the RVC reports it', async () => {
  first = await driver.open();
  await first.go(`${broker.pageUrl}?id=tt1`);
  await waitForStatus(first, /^Bridge at 1\. RVC online\.$/, TurnPatienceMs);
  const timing = await first.run(() => ({
    firstState: performance.getEntriesByName('rvc-first-state')[0].startTime,
    loaded: performance.getEntriesByType('navigation')[0].loadEventStart,
  }));
  console.log(
    `with rvc-mqtt and rvc-sim: first state shown ${(timing.firstState - timing.loaded).toFixed(0)} ms after the page ` +
      `loaded (${timing.firstState.toFixed(0)} ms after it was requested)`,
  );
  console.log(`served by ${servedBy}: ${describeFirstState(await firstStateTimes(first))}`);
  assert.ok(timing.firstState - timing.loaded < 500);
  assert.deepEqual((await first.consoleEntries()).filter((entry) => entry.level === 'SEVERE'), []);
});

test('a turn started elsewhere shows on the page', async () => {
  await watcher.publish('rvc/tt1/set/position', '12');
  await waitForStatus(first, /^Turning right to 12\. RVC online\.$/, TurnPatienceMs);
  await waitForStatus(first, /^Bridge at 12\. RVC online\.$/, TurnPatienceMs);
  assert.equal(await first.run(() => document.getElementById('current').textContent), '12');
});

test('tapping 30 on the disc turns the simulator to 30 the shorter way, and a second page follows', async () => {
  second = await driver.open({ width: 1024, height: 768 });
  await second.go(`${broker.pageUrl}?id=tt1`);
  await waitForStatus(second, /^Bridge at 12\./, TurnPatienceMs);
  const from = watcher.received.length;
  await first.click(await first.byRole('button', '30'));
  await waitForStatus(second, /^Bridge at 30\. RVC online\.$/, TurnPatienceMs);
  await waitForStatus(first, /^Bridge at 30\. RVC online\.$/, TurnPatienceMs);
  const moving = watcher.received
    .slice(from)
    .filter((m) => m.topic === 'rvc/tt1/state')
    .map((m) => JSON.parse(m.payload))
    .filter((s) => s.moving);
  assert.ok(moving.length > 0, 'the bridge published the turn');
  assert.ok(moving.every((s) => s.direction === 'right'), '12 to 30 is shorter to the right');
  assert.deepEqual(lastState(), { ...lastState(), position: 30, moving: false, emergency: false });
});

test('emergency stop from the page holds the bridge, release frees it', async () => {
  await first.click(await first.byRole('button', '6'));
  await eventually(() => lastState()?.moving, { what: 'bridge turning' });
  await first.click(await first.byRole('button', 'Emergency stop'));
  // Caught turning, the deck stands between tracks until a turn ends.
  const caught = /^Emergency stop holds the bridge, not aligned \(last at \d+\)\. RVC online\.$/;
  await waitForStatus(first, caught, TurnPatienceMs);
  await waitForStatus(second, caught, TurnPatienceMs);
  // The pages may hear the stop a moment before this test's own client.
  await eventually(() => lastState()?.emergency, { what: 'the stop heard by the watching client' });

  await first.click(await first.waitForRole('button', 'Release emergency stop'));
  await waitForStatus(first, /^Bridge not aligned \(last at \d+\)\. RVC online\.$/, TurnPatienceMs);
  // The state is held from the press on, and the RVC's report of where it
  // stopped may come a position later: where it stands is known once all
  // is said.
  await eventually(() => lastState()?.emergency === false, { what: 'the release heard by the watching client' });
  const standing = lastState().position;
  assert.notEqual(standing, 6, 'stopped on the way');
  await waitForStatus(
    first,
    new RegExp(`^Bridge not aligned \\(last at ${standing}\\)\\. RVC online\\.$`),
    TurnPatienceMs,
  );
  assert.equal(await first.run(() => document.querySelectorAll('#disc .track.current').length), 0);
  await first.click(await first.byRole('button', 'Half turn'));
  await waitForStatus(second, /^Turning (left|right) to \d+\./, TurnPatienceMs);
  await waitForStatus(first, /^Bridge at \d+\. RVC online\.$/, TurnPatienceMs);
});

test('the RVC going away shows no-device', async () => {
  await simulator.stop();
  simulator = null;
  await waitForStatus(first, /No RVC: the port is missing or was lost\.$/, TurnPatienceMs);
  await waitForStatus(second, /No RVC: the port is missing or was lost\.$/, TurnPatienceMs);
  await first.close();
  await second.close();
});
