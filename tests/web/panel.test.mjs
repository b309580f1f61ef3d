// The panel in headless Chromium against a private mosquitto, with an MQTT
// client from node publishing the bridge's retained topics and listening to
// the commands the page sends.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startBroker, servedBy } from './support/broker.mjs';
import { startDriver } from './support/webdriver.mjs';
import { standInBridge, state } from './support/standin.mjs';
import { eventually } from './support/processes.mjs';
import { waitForStatus, contrast, reachSockets, cutConnection, firstStateTimes, describeFirstState } from './support/page.mjs';

const webDir = process.env.RVC_WEB_DIR;
let broker;
let driver;
let bridge;

before(async () => {
  assert.ok(webDir, 'RVC_WEB_DIR names the assembled panel folder');
  broker = await startBroker({ webDir });
  driver = await startDriver();
  bridge = await standInBridge(broker.mqttUrl);
});

after(async () => {
  await bridge?.end();
  await driver?.stop();
  await broker?.stop();
});

async function openPanel(query = 'id=tt1', options = {}) {
  const browser = await driver.open(options);
  await browser.go(broker.pageUrl + (query ? `?${query}` : ''));
  return browser;
}

const showState = (fields) => bridge.publish('rvc/tt1/state', state(fields), { retain: true });

test('loads without a console error, light, and shows the first state at once', async () => {
  const browser = await openPanel();
  await waitForStatus(browser, /Bridge at 10\. RVC online\./);
  const times = await firstStateTimes(browser);
  const figures = await browser.run(async () => {
    const [navigation] = performance.getEntriesByType('navigation');
    const files = [navigation, ...performance.getEntriesByType('resource')];
    const own = files.filter((entry) => !entry.name.endsWith('/mqtt.min.js'));
    // What one request for a page file costs, however small the file: the
    // floor under the page's files.
    const asked = performance.now();
    await fetch('/index.html', { cache: 'no-store' }).then((reply) => reply.text());
    return {
      bytes: own.reduce((sum, entry) => sum + entry.decodedBodySize, 0),
      files: own.map((entry) => new URL(entry.name).pathname),
      mqttLoaded: files.some((entry) => entry.name.endsWith('/mqtt.min.js')),
      firstState: performance.getEntriesByName('rvc-first-state')[0].startTime,
      loaded: navigation.loadEventStart,
      request: performance.now() - asked,
    };
  });
  const afterLoad = figures.firstState - figures.loaded;
  console.log(
    `page weight without MQTT.js: ${(figures.bytes / 1024).toFixed(1)} KB in ${figures.files.length} files; ` +
      `first state shown ${afterLoad.toFixed(0)} ms after the page loaded ` +
      `(${figures.firstState.toFixed(0)} ms after it was requested; one request to ${servedBy} takes ${figures.request.toFixed(0)} ms)`,
  );
  console.log(`served by ${servedBy}: ${describeFirstState(times)}`);
  assert.ok(figures.mqttLoaded, 'MQTT.js served beside the page');
  assert.ok(figures.files.length >= 6, `page, style and scripts counted: ${figures.files}`);
  assert.ok(figures.bytes < 50 * 1024, `page weight ${figures.bytes} bytes`);
  assert.ok(afterLoad < 500, `first state ${afterLoad} ms after load`);
  const errors = (await browser.consoleEntries()).filter((entry) => entry.level === 'SEVERE');
  assert.deepEqual(errors, []);
  await browser.close();
});

test('every track is a button named by its number; the commands are named by what they do', async () => {
  const browser = await openPanel();
  await waitForStatus(browser, /Bridge at 10/);
  const tracks = await browser.all('#disc [role=button]');
  const names = [];
  for (const track of tracks) {
    assert.equal(await browser.role(track), 'button');
    names.push(await browser.label(track));
  }
  assert.deepEqual(names, Array.from({ length: 48 }, (_, i) => String(i + 1)));
  for (const name of ['Half turn', 'Stop', 'Emergency stop', 'Start']) await browser.byRole('button', name);
  for (const name of ['Left', 'Shorter way', 'Right']) await browser.byRole('radio', name);
  await assert.rejects(browser.byRole('button', 'Release emergency stop'), /0 elements/, 'no release while nothing holds');
  const live = [];
  for (const element of await browser.all('[role]')) if ((await browser.role(element)) === 'status') live.push(element);
  assert.equal(live.length, 1, 'one live status line');
  await browser.close();
});

test('a tapped track, a track chosen with the keyboard, half turn, stop and emergency stop go out on the set topics', async () => {
  const browser = await openPanel();
  await waitForStatus(browser, /Bridge at 10/);
  const expectCommand = async (leaf, payload, act) => {
    const from = bridge.received.length;
    await act();
    const message = await bridge.next(`rvc/tt1/set/${leaf}`, from);
    assert.equal(message.payload, payload, leaf);
    assert.equal(message.retain, false);
  };
  await expectCommand('position', '30', async () => browser.click(await browser.byRole('button', '30')));
  await browser.click(await browser.byRole('radio', 'Left'));
  await expectCommand('position', '{"position":5,"direction":"left"}', async () =>
    browser.click(await browser.byRole('button', '5')),
  );
  await expectCommand('half-turn', 'left', async () => browser.click(await browser.byRole('button', 'Half turn')));
  await browser.click(await browser.byRole('radio', 'Shorter way'));
  await expectCommand('half-turn', '', async () => browser.click(await browser.byRole('button', 'Half turn')));
  await expectCommand('position', '17', async () => {
    await browser.click((await browser.all('#target option[value="17"]'))[0]);
    await browser.click(await browser.byRole('button', 'Start'));
  });
  await expectCommand('position', '31', async () => {
    const track = await browser.byRole('button', '30');
    await browser.keys(track, '\uE014');
    assert.equal(await browser.run(() => document.activeElement.getAttribute('aria-label')), '31', 'arrow moved on');
    await browser.keys(await browser.byRole('button', '31'), '\uE007');
  });
  await expectCommand('stop', '', async () => browser.click(await browser.byRole('button', 'Stop')));
  await expectCommand('emergency', '', async () => browser.click(await browser.byRole('button', 'Emergency stop')));
  await browser.close();
});

test('the state shown follows the retained state and status', async () => {
  const browser = await openPanel();
  await waitForStatus(browser, /Bridge at 10/);
  await showState({ position: 12, moving: true, direction: 'right', target: 25 });
  await waitForStatus(browser, /^Turning right to 25\. RVC online\.$/);
  const shown = await browser.run(() => ({
    current: document.getElementById('current').textContent,
    field: document.getElementById('field').textContent,
    target: document.querySelector('#disc .track.target')?.getAttribute('aria-label'),
    started: !!document.querySelector('#disc .track.started'),
    bridge: document.querySelector('#disc .bridge').getAttribute('transform'),
  }));
  assert.equal(shown.current, '12');
  assert.equal(shown.field, '>>>');
  assert.equal(shown.target, '25');
  assert.ok(shown.started, 'the target is marked as a started turn');
  assert.match(shown.bridge, /rotate\(82\.5/, 'bridge turned 11 tracks of 7.5 degrees');

  await showState({ position: 12, emergency: true });
  await waitForStatus(browser, /^Emergency stop holds the bridge at 12\. RVC online\.$/);
  const release = await browser.waitForRole('button', 'Release emergency stop');
  const from = bridge.received.length;
  await browser.click(release);
  assert.equal((await bridge.next('rvc/tt1/set/release', from)).payload, '');

  const words = {
    'no-device': 'No RVC: the port is missing or was lost.',
    'no-answer': 'The RVC does not answer.',
    offline: 'rvc-mqtt is offline.',
    online: 'RVC online.',
  };
  for (const [status, sentence] of Object.entries(words)) {
    await bridge.publish('rvc/tt1/status', status, { retain: true });
    await waitForStatus(browser, new RegExp(`${sentence.replace(/\./g, '\\.')}$`));
  }
  await showState({ position: 10 });
  await browser.close();
});

test('a track is marked as reached only while the bridge stands aligned at it', async () => {
  const browser = await openPanel();
  await waitForStatus(browser, /Bridge at 10/);
  const rows = [
    [{ position: 12, aligned: false }, /^Bridge not aligned \(last at 12\)\. RVC online\.$/, '12 not aligned', []],
    [
      { position: 12, aligned: false, emergency: true },
      /^Emergency stop holds the bridge, not aligned \(last at 12\)\. RVC online\.$/,
      '12 not aligned',
      [],
    ],
    [
      { position: 12, aligned: false, moving: true, direction: 'right', target: 25 },
      /^Turning right to 25\. RVC online\.$/,
      '12 not aligned',
      [],
    ],
    [{ position: 12 }, /^Bridge at 12\. RVC online\.$/, '12', ['12']],
  ];
  for (const [fields, sentence, current, reached] of rows) {
    await showState(fields);
    await waitForStatus(browser, sentence);
    const shown = await browser.run(() => ({
      current: document.getElementById('current').textContent,
      reached: [...document.querySelectorAll('#disc .track.current')].map((track) => track.getAttribute('aria-label')),
      bridge: document.querySelector('#disc .bridge').getAttribute('transform'),
    }));
    const what = JSON.stringify(fields);
    assert.equal(shown.current, current, what);
    assert.deepEqual(shown.reached, reached, what);
    assert.match(shown.bridge, /rotate\(82\.5/, `the picture stays at the last report: ${what}`);
  }
  await showState({ position: 10 });
  await browser.close();
});

test('while the RVC is not online only the emergency stop can be pressed, and only while its port is open', async () => {
  const browser = await openPanel();
  await waitForStatus(browser, /^Bridge at 10\. RVC online\.$/);
  const pressable = () =>
    browser.run(() => ({
      commands: ['start', 'half-turn', 'stop', 'target'].filter((id) => !document.getElementById(id).disabled).length,
      tracks: document.querySelectorAll('#disc [role=button]:not([aria-disabled=true])').length,
      emergency: !document.getElementById('emergency').disabled,
    }));
  assert.deepEqual(await pressable(), { commands: 4, tracks: 48, emergency: true });

  await bridge.publish('rvc/tt1/status', 'no-answer', { retain: true });
  await waitForStatus(browser, /The RVC does not answer\.$/);
  assert.deepEqual(await pressable(), { commands: 0, tracks: 0, emergency: true });
  const from = bridge.received.length;
  await browser.click(await browser.byRole('button', '30'));
  await browser.click(await browser.byRole('button', 'Emergency stop'));
  await bridge.next('rvc/tt1/set/emergency', from);
  assert.deepEqual(bridge.received.slice(from).map((m) => m.topic), ['rvc/tt1/set/emergency'], 'the tap sent nothing');

  await bridge.publish('rvc/tt1/status', 'no-device', { retain: true });
  await waitForStatus(browser, /No RVC: the port is missing or was lost\.$/);
  assert.deepEqual(await pressable(), { commands: 0, tracks: 0, emergency: false });
  await bridge.publish('rvc/tt1/status', 'online', { retain: true });
  await browser.close();
});

test('an emergency stop not yet shown holding when the connection drops asks to be pressed again', async () => {
  const browser = await driver.open();
  await reachSockets(browser);
  await browser.go(`${broker.pageUrl}?id=tt1`);
  await waitForStatus(browser, /^Bridge at 10\. RVC online\.$/);
  const warning = () =>
    browser.run(() => {
      const node = document.getElementById('emergency-unconfirmed');
      const box = node.getBoundingClientRect();
      return { text: node.textContent, onScreen: box.height > 0 && box.bottom <= window.innerHeight };
    });
  const asked = { text: 'not confirmed \u2014 press again', onScreen: true };
  const from = bridge.received.length;
  await browser.click(await browser.byRole('button', 'Emergency stop'));
  await bridge.next('rvc/tt1/set/emergency', from);
  await cutConnection(browser);
  await eventually(async () => (await warning()).text, { what: 'the stop shown unconfirmed' });
  assert.deepEqual(await warning(), asked);
  const alert = (await browser.all('#emergency-unconfirmed'))[0];
  assert.equal(await browser.role(alert), 'alert');

  // Back on the broker, whose retained state still shows no emergency stop.
  await waitForStatus(browser, /^Bridge at 10\. RVC online\.$/, 10000);
  assert.deepEqual(await warning(), asked);
  await showState({ position: 10, emergency: true });
  await eventually(async () => (await warning()).text === '', { what: 'the stop confirmed' });
  await showState({ position: 10 });
  await browser.close();
});

test('a refused command is shown for a few seconds', async () => {
  const browser = await openPanel();
  await waitForStatus(browser, /Bridge at 10/);
  await bridge.publish('rvc/tt1/error', {
    topic: 'rvc/tt1/set/position',
    payload: '30',
    error: 'the emergency stop holds the bridge',
  });
  await waitForStatus(browser, /Refused: the emergency stop holds the bridge$/);
  await waitForStatus(browser, /^Bridge at 10\. RVC online\.$/, 10000);
  await browser.close();
});

test('speaks the browser language, and switches on the page', async () => {
  const german = await openPanel('id=tt1', { language: 'de-DE' });
  await waitForStatus(german, /^Brücke steht auf 10\. RVC online\.$/);
  for (const name of ['Nothalt', 'Kehren', 'Halt']) await german.byRole('button', name);
  await german.click((await german.all('#language option[value="fr"]'))[0]);
  await waitForStatus(german, /^Pont sur la voie 10\. RVC en ligne\.$/);
  for (const name of ["Arrêt d'urgence", 'Demi-tour', 'Arrêt']) await german.byRole('button', name);
  await german.click((await german.all('#language option[value="nl"]'))[0]);
  await waitForStatus(german, /^Brug staat op 10\. RVC online\.$/);
  for (const name of ['Noodstop', 'Keren', 'Stop']) await german.byRole('button', name);
  await german.close();
});

test('fits a phone at 360 by 640 with large targets, a tablet in landscape, and dark mode', async () => {
  const phone = await openPanel('id=tt1', { width: 360, height: 640, dark: true });
  await waitForStatus(phone, /Bridge at 10/);
  const layout = await phone.run(() => {
    const small = [];
    for (const element of document.querySelectorAll('button, select, input:not([type=radio]), .direction label, summary')) {
      const box = element.getBoundingClientRect();
      if (box.width === 0) continue; // hidden
      if (box.width < 44 || box.height < 44) small.push(`${element.id || element.textContent.trim()} ${box.width}x${box.height}`);
    }
    const style = (selector) => getComputedStyle(document.querySelector(selector));
    window.scrollTo(0, document.body.scrollHeight);
    const emergency = document.getElementById('emergency').getBoundingClientRect();
    return {
      small,
      scrollWidth: document.documentElement.scrollWidth,
      width: window.innerWidth,
      emergencyInView: emergency.top >= 0 && emergency.bottom <= window.innerHeight,
      page: [style('body').color, style('body').backgroundColor],
      status: [style('.status-line').color, style('.status-line').backgroundColor],
      button: [style('#stop').color, style('#stop').backgroundColor],
    };
  });
  assert.deepEqual(layout.small, [], 'touch targets of at least 44 px');
  assert.ok(layout.scrollWidth <= layout.width, `no horizontal scroll: ${layout.scrollWidth} > ${layout.width}`);
  assert.ok(layout.emergencyInView, 'emergency stop on screen after scrolling');
  for (const [what, [ink, paper]] of Object.entries({ page: layout.page, status: layout.status, button: layout.button })) {
    assert.ok(contrast(ink, paper) >= 7, `${what} readable in dark mode: ${ink} on ${paper}`);
  }
  await phone.close();

  const tablet = await openPanel('id=tt1', { width: 1024, height: 768, mobile: true });
  await waitForStatus(tablet, /Bridge at 10/);
  const side = await tablet.run(() => ({
    disc: document.querySelector('.disc-panel').getBoundingClientRect().toJSON(),
    controls: document.querySelector('.controls').getBoundingClientRect().toJSON(),
    scrollWidth: document.documentElement.scrollWidth,
    width: window.innerWidth,
  }));
  assert.ok(side.disc.right <= side.controls.left, 'disc beside the controls');
  assert.ok(side.disc.bottom <= 768, 'the whole disc on screen');
  assert.ok(side.scrollWidth <= side.width);
  await tablet.close();
});

test('without an id the first turntable found is shown, and a second one can be chosen', async () => {
  await bridge.publish('rvc/tt2/status', 'no-device', { retain: true });
  await bridge.publish('rvc/tt2/state', state({ position: 40 }), { retain: true });
  const browser = await openPanel('');
  await waitForStatus(browser, /^Bridge at (10\. RVC online|40\. No RVC: the port is missing or was lost)\.$/);
  await eventually(() => browser.run(() => !document.getElementById('turntable-choice').hidden), {
    what: 'turntable choice shown',
  });
  await browser.click((await browser.all('#turntable option[value="tt2"]'))[0]);
  await waitForStatus(browser, /^Bridge at 40\. No RVC: the port is missing or was lost\.$/);
  assert.match(await browser.run(() => location.search), /id=tt2/);
  await bridge.publish('rvc/tt2/status', '', { retain: true });
  await bridge.publish('rvc/tt2/state', '', { retain: true });
  await browser.close();
});

test('two pages stay in step', async () => {
  const [first, second] = [await openPanel(), await openPanel()];
  await waitForStatus(first, /Bridge at 10/);
  await waitForStatus(second, /Bridge at 10/);
  const from = bridge.received.length;
  await first.click(await first.byRole('button', '20'));
  assert.equal((await bridge.next('rvc/tt1/set/position', from)).payload, '20');
  await showState({ position: 20 });
  await waitForStatus(first, /^Bridge at 20\./);
  await waitForStatus(second, /^Bridge at 20\./);
  await showState({ position: 10 });
  await first.close();
  await second.close();
});
