// An MQTT client from node: plays the bridge where a test needs a state the
// real one would take long to reach, and listens to what the page sends.
import { createRequire } from 'node:module';
import path from 'node:path';
import { eventually } from './processes.mjs';

const modules = process.env.RVC_WEB_NODE_MODULES;
if (!modules) throw new Error('RVC_WEB_NODE_MODULES names the folder where npm ci put MQTT.js');
const mqtt = createRequire(path.join(modules, 'index.js'))('mqtt');

export async function connectClient(url, options = {}) {
  const client = await mqtt.connectAsync(url, { protocolVersion: 5, reconnectPeriod: 0, ...options });
  const received = [];
  client.on('message', (topic, payload, packet) => received.push({ topic, payload: payload.toString(), retain: packet.retain }));
  return {
    client,
    received,
    async subscribe(filter) {
      await client.subscribeAsync(filter, { qos: 1 });
    },
    async publish(topic, payload, { retain = false } = {}) {
      await client.publishAsync(topic, typeof payload === 'string' ? payload : JSON.stringify(payload), { qos: 1, retain });
    },
    // The first message on topic received after `from` (an index into
    // received), waited for.
    async next(topic, from = 0, timeoutMs = 5000) {
      return eventually(() => received.slice(from).find((m) => m.topic === topic), { timeoutMs, what: `a message on ${topic}` });
    },
    end() {
      return client.endAsync();
    },
  };
}

// The bridge as most page tests want it: turntable tt1 online at track 10,
// and every command the page sends received.
export async function standInBridge(url, options) {
  const bridge = await connectClient(url, options);
  await bridge.subscribe('rvc/+/set/#');
  await bridge.publish('rvc/tt1/status', 'online', { retain: true });
  await bridge.publish('rvc/tt1/state', state({ position: 10 }), { retain: true });
  return bridge;
}

export function state(fields = {}) {
  return {
    position: 1,
    aligned: true,
    moving: false,
    direction: null,
    target: null,
    emergency: false,
    firmware: '1.0 build 0',
    ...fields,
  };
}
