// The few WebDriver commands the tests use, spoken over plain HTTP to
// Debian's chromedriver driving Debian's headless chromium.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { freePort, start, eventually } from './processes.mjs';

const ElementKey = 'element-6066-11e4-a52e-4f735466cecf';

export async function startDriver({
  chromedriver = process.env.RVC_CHROMEDRIVER || '/usr/bin/chromedriver',
  chromium = process.env.RVC_CHROMIUM || '/usr/bin/chromium',
} = {}) {
  const port = await freePort();
  const driver = start(chromedriver, [`--port=${port}`], { ready: /started successfully/ });
  await driver.started;
  const base = `http://127.0.0.1:${port}`;
  const browsers = [];
  return {
    // A fresh browser with its own profile; viewport and colour scheme as
    // a phone or tablet would have them.
    async open({ width = 360, height = 640, mobile = true, dark = false, scale = 1, language = 'en' } = {}) {
      const profile = mkdtempSync(path.join(tmpdir(), 'rvc-web-profile-'));
      const capabilities = {
        browserName: 'chrome',
        'goog:chromeOptions': {
          binary: chromium,
          args: [
            '--headless',
            '--no-sandbox',
            '--disable-gpu',
            '--disable-quic',
            '--no-first-run',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
            '--disable-dev-shm-usage',
            `--user-data-dir=${profile}`,
            `--window-size=${width},${height}`,
            `--lang=${language}`,
          ],
          prefs: { 'intl.accept_languages': language },
        },
        'goog:loggingPrefs': { browser: 'ALL' },
      };
      const reply = await call(base, 'POST', '/session', { capabilities: { alwaysMatch: capabilities } });
      const browser = new Browser(base, reply.sessionId, profile);
      browsers.push(browser);
      await browser.cdp('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile });
      await browser.cdp('Emulation.setEmulatedMedia', {
        features: [{ name: 'prefers-color-scheme', value: dark ? 'dark' : 'light' }],
      });
      return browser;
    },
    async stop() {
      for (const browser of browsers) await browser.close().catch(() => {});
      await driver.stop();
    },
  };
}

async function call(base, method, route, body) {
  const response = await fetch(base + route, {
    method,
    headers: { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const reply = await response.json();
  if (!response.ok) throw new Error(`${method} ${route}: ${reply.value?.error}: ${reply.value?.message}`);
  return reply.value;
}

class Browser {
  constructor(base, id, profile) {
    this.base = base;
    this.id = id;
    this.profile = profile;
  }

  send(method, route, body) {
    return call(this.base, method, `/session/${this.id}${route}`, body);
  }

  cdp(cmd, params = {}) {
    return this.send('POST', '/goog/cdp/execute', { cmd, params });
  }

  go(url) {
    return this.send('POST', '/url', { url });
  }

  // Runs fn(...args) in the page; fn must be self-contained.
  run(fn, ...args) {
    return this.send('POST', '/execute/sync', { script: `return (${fn}).apply(null, arguments)`, args });
  }

  async all(css) {
    const found = await this.send('POST', '/elements', { using: 'css selector', value: css });
    return found.map((element) => element[ElementKey]);
  }

  role(element) {
    return this.send('GET', `/element/${element}/computedrole`);
  }

  label(element) {
    return this.send('GET', `/element/${element}/computedlabel`);
  }

  // The element the page exposes with this accessible role and name, found
  // as a screen reader finds it; fails when there is not exactly one.
  async byRole(role, name) {
    const candidates = await this.all('button, [role], input, select, output, a');
    const matches = [];
    for (const element of candidates) {
      if ((await this.label(element)) === name && (await this.role(element)) === role) matches.push(element);
    }
    if (matches.length !== 1) throw new Error(`${matches.length} elements with role ${role} named "${name}"`);
    return matches[0];
  }

  async waitForRole(role, name, timeoutMs = 5000) {
    return eventually(() => this.byRole(role, name), { timeoutMs, what: `${role} "${name}"` });
  }

  // Scrolled to the middle first, as a user scrolls a control clear of the
  // emergency bar that stays at the bottom of the screen.
  async click(element) {
    await this.run((node) => node.scrollIntoView({ block: 'center' }), { [ElementKey]: element });
    return this.send('POST', `/element/${element}/click`, {});
  }

  // Keys typed into the element, which takes the focus first; WebDriver's
  // codes for the keys that have no character (\uE014 arrow right, \uE007 Enter).
  keys(element, text) {
    return this.send('POST', `/element/${element}/value`, { text });
  }

  // What the browser wrote to its console since the last call.
  consoleEntries() {
    return this.send('POST', '/se/log', { type: 'browser' });
  }

  async screenshot() {
    return Buffer.from(await this.send('GET', '/screenshot'), 'base64');
  }

  async close() {
    try {
      await this.send('DELETE', '');
    } finally {
      rmSync(this.profile, { recursive: true, force: true });
    }
  }
}
