// The panel's rules without a browser: payloads, the state it trusts, the
// words of its status line, and its four caption sets.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const web = new URL('../../web/', import.meta.url).pathname;
const T = require(web + 'turntable.js');
const C = require(web + 'captions.js');

test('turn payloads: a bare number the shorter way, JSON with a chosen direction', () => {
  assert.equal(T.positionPayload(30, 'shorter'), '30');
  assert.equal(T.positionPayload(1, 'left'), '{"position":1,"direction":"left"}');
  assert.equal(T.positionPayload(48, 'right'), '{"position":48,"direction":"right"}');
  for (const bad of [0, 49, 2.5, NaN, '7']) assert.throws(() => T.positionPayload(bad, 'shorter'), RangeError);
  assert.equal(T.halfTurnPayload('shorter'), '');
  assert.equal(T.halfTurnPayload('left'), 'left');
});

test('half turn and bridge angle as the operation window computes them', () => {
  for (const [current, target] of [[24, 48], [25, 1], [48, 24], [0, 24], [1, 25]]) {
    assert.equal(T.halfTurnTarget(current), target, `from ${current}`);
  }
  assert.ok(Math.abs(T.bridgeDegrees(1)) < 1e-9);
  assert.ok(Math.abs(T.bridgeDegrees(13) - 90) < 0.001, 'twelve o\u2019clock');
  assert.ok(Math.abs(T.bridgeDegrees(null) + 7.5) < 0.001, 'unknown drawn as position 0');
});

test('a state payload is trusted field by field', () => {
  assert.deepEqual(T.parseState('{"position":12,"aligned":true,"moving":true,"direction":"left","target":3,"emergency":false,"firmware":"1.0 build 0","extra":1}'), {
    position: 12, aligned: true, moving: true, direction: 'left', target: 3, emergency: false, firmware: '1.0 build 0',
  });
  assert.deepEqual(T.parseState('{"position":49,"aligned":"yes","moving":"yes","direction":"up","target":0,"emergency":1}'), {
    position: null, aligned: false, moving: false, direction: null, target: null, emergency: false, firmware: null,
  });
  for (const bad of ['', 'null', '[1]', '12', '{']) assert.equal(T.parseState(bad), null, bad);
  assert.equal(T.parseStatus('no-device'), 'no-device');
  assert.equal(T.parseStatus('gone'), null);
  assert.equal(T.parseError('{"topic":"t","payload":"0","error":"position out of range"}'), 'position out of range');
  assert.equal(T.parseError('plain words'), 'plain words');
});

test('only ids the bridge accepts are read from topics', () => {
  assert.deepEqual(T.splitTopic('rvc', 'rvc/tt1/state'), { id: 'tt1', leaf: 'state' });
  for (const other of ['rvc/TT1/state', 'rvc/tt1/set/position', 'other/tt1/state', 'rvcx/tt1/state']) {
    assert.equal(T.splitTopic('rvc', other), null, other);
  }
});

test('the status line says where the bridge is, what holds it and whether the RVC is online', () => {
  const say = (key, values) => C.text('en', key, values);
  const base = { brokerConnected: true, everConnected: true, id: 'tt1', status: 'online' };
  const cases = [
    [{ brokerConnected: false, everConnected: false }, 'Connecting to the broker\u2026'],
    [{ brokerConnected: false }, 'No connection to the broker.'],
    [{ id: null }, 'Looking for a turntable\u2026'],
    [{ status: null, state: null }, 'Waiting for turntable tt1\u2026'],
    [{ state: { position: 7, aligned: true, moving: false } }, 'Bridge at 7. RVC online.'],
    [{ state: { position: 7, aligned: false, moving: false } }, 'Bridge not aligned (last at 7). RVC online.'],
    [{ state: { position: 7, moving: true, direction: 'left', target: 40 } }, 'Turning left to 40. RVC online.'],
    [{ state: { position: 7, aligned: true, emergency: true } }, 'Emergency stop holds the bridge at 7. RVC online.'],
    [{ state: { position: 7, aligned: false, moving: true, emergency: true } }, 'Emergency stop holds the bridge, not aligned (last at 7). RVC online.'],
    [{ status: 'no-answer', state: { position: null } }, 'Position not known yet. The RVC does not answer.'],
  ];
  for (const [change, sentence] of cases) assert.equal(T.statusSentence(say, { ...base, ...change }), sentence);
});

test('commands only while the RVC is online; the emergency stop also while it does not answer', () => {
  const base = { brokerConnected: true, id: 'tt1' };
  const cases = [
    [{ status: 'online' }, true, true],
    [{ status: 'no-answer' }, false, true],
    [{ status: 'no-device' }, false, false],
    [{ status: 'offline' }, false, false],
    [{ status: null }, false, false],
    [{ status: 'online', brokerConnected: false }, false, false],
    [{ status: 'online', id: null }, false, false],
  ];
  for (const [change, commands, emergency] of cases) {
    assert.deepEqual(T.controls({ ...base, ...change }), { commands, emergency }, JSON.stringify(change));
  }
});

test('every language has every text and the same placeholders', () => {
  const keys = Object.keys(C.Texts.en);
  for (const lang of C.Languages) {
    assert.deepEqual(Object.keys(C.Texts[lang]).sort(), [...keys].sort(), lang);
    for (const key of keys) {
      const names = (text) => (text.match(/\{\w+\}/g) || []).sort().join();
      assert.equal(names(C.Texts[lang][key]), names(C.Texts.en[key]), `${lang}.${key}`);
    }
  }
  assert.equal(C.choose(['de-AT', 'en']), 'de');
  assert.equal(C.choose(['fr-CA']), 'fr');
  assert.equal(C.choose(['pl', 'nl-BE']), 'nl');
  assert.equal(C.choose(['ja']), 'en');
});
