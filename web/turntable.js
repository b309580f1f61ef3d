// What the panel reads from and writes to the bridge's topics, without the
// page: topic names, the retained state, the words of the status line and
// the payloads of the commands.
(function (root) {
  'use strict';

  const PositionCount = 48;
  const Statuses = ['online', 'no-device', 'no-answer', 'offline'];
  const IdPattern = /^[a-z0-9_-]{1,32}$/;

  function isPosition(value) {
    return Number.isInteger(value) && value >= 1 && value <= PositionCount;
  }

  function isId(value) {
    return typeof value === 'string' && IdPattern.test(value);
  }

  function topic(rootName, id, leaf) {
    return `${rootName}/${id}/${leaf}`;
  }

  // {id, leaf} for a topic under rootName, or null for anything else.
  function splitTopic(rootName, name) {
    const prefix = rootName + '/';
    if (!name.startsWith(prefix)) return null;
    const rest = name.slice(prefix.length).split('/');
    if (rest.length !== 2 || !isId(rest[0])) return null;
    return { id: rest[0], leaf: rest[1] };
  }

  // The retained state JSON as the panel uses it; fields that are missing or
  // of the wrong kind read as unknown, so a newer bridge adding fields or an
  // odd payload never breaks the page. An alignment nobody vouched for is no
  // alignment: a bridge drawn standing at a track it may have left would
  // invite a train onto a gap.
  function parseState(text) {
    let raw;
    try {
      raw = JSON.parse(text);
    } catch {
      return null;
    }
    if (raw === null || typeof raw !== 'object' || Array.isArray(raw)) return null;
    const direction = raw.direction === 'left' || raw.direction === 'right' ? raw.direction : null;
    return {
      position: isPosition(raw.position) ? raw.position : null,
      aligned: raw.aligned === true,
      moving: raw.moving === true,
      direction,
      target: isPosition(raw.target) ? raw.target : null,
      emergency: raw.emergency === true,
      firmware: typeof raw.firmware === 'string' ? raw.firmware : null,
    };
  }

  function parseStatus(text) {
    const word = String(text).trim();
    return Statuses.includes(word) ? word : null;
  }

  // The refused command's reason from the error topic, or the whole payload
  // when it is not the JSON the bridge sends.
  function parseError(text) {
    try {
      const raw = JSON.parse(text);
      if (raw && typeof raw.error === 'string') return raw.error;
    } catch {
      // not JSON: shown as it came
    }
    return String(text);
  }

  // The degrees the bridge picture turns for a reported position: label 1
  // at nine o'clock, 7.5 degrees clockwise per position; the design's
  // factor 57.2958 rather than 180/pi keeps it on the desktop's angle. An
  // unknown position draws as 0, as the desktop draws before the first report.
  function bridgeDegrees(position) {
    const p = position || 0;
    return (((p * 7.5 - 7.5) / 57.2958) * 180) / Math.PI;
  }

  // The opposite track, as the half-turn button computes it.
  function halfTurnTarget(current) {
    const target = current + PositionCount / 2;
    return target > PositionCount ? target - PositionCount : target;
  }

  // set/position payload: a bare number turns the shorter way; a chosen
  // direction travels with the position as JSON.
  function positionPayload(position, direction) {
    if (!isPosition(position)) throw new RangeError(`no track ${position}`);
    if (direction === 'left' || direction === 'right') return JSON.stringify({ position, direction });
    return String(position);
  }

  // set/half-turn payload: empty leaves the direction to the bridge.
  function halfTurnPayload(direction) {
    return direction === 'left' || direction === 'right' ? direction : '';
  }

  // The sentence of the live status line: where the bridge stands or where
  // it goes, whether the emergency stop holds it, and whether the RVC is
  // online. While the bridge turns it names the target only, so a screen
  // reader speaks once per turn rather than at every track passed.
  function statusSentence(say, view) {
    if (!view.brokerConnected) return say(view.everConnected ? 'brokerLost' : 'connecting');
    if (!view.id) return say('searching');
    if (!view.status && !view.state) return say('waiting', { id: view.id });
    const parts = [];
    const state = view.state;
    if (state) {
      if (state.emergency) {
        if (!state.position) parts.push(say('emergencyHoldsNoPosition'));
        else parts.push(say(state.aligned ? 'emergencyHolds' : 'emergencyHoldsNotAligned', { p: state.position }));
      } else if (state.moving) {
        const way = state.direction || 'right';
        parts.push(state.target ? say('turning' + way, { t: state.target }) : say('turning' + way + 'NoTarget'));
      } else if (state.position) {
        parts.push(say(state.aligned ? 'standing' : 'notAlignedAt', { p: state.position }));
      } else {
        parts.push(say('positionUnknown'));
      }
    }
    if (view.status) parts.push(say(view.status));
    return parts.join(' ');
  }

  // Which controls can act on the chosen turntable. Commands only while the
  // RVC is online, as the bridge refuses them otherwise; the emergency stop
  // also while the RVC does not answer, since the bridge then still writes
  // it to the open port and the deck may still be turning. With no port or
  // no bridge nothing could take it, and a dimmed button says so at once.
  function controls(view) {
    const reachable = !!(view.brokerConnected && view.id);
    return {
      commands: reachable && view.status === 'online',
      emergency: reachable && (view.status === 'online' || view.status === 'no-answer'),
    };
  }

  // The short status field beside the current position, as the operation
  // window shows it: the arrows while turning, the stop words otherwise.
  function statusField(say, state) {
    if (!state) return { text: '', look: 'unknown' };
    if (state.emergency) return { text: say('fieldEmergency'), look: 'emergency' };
    if (state.moving) return { text: state.direction === 'left' ? '<<<' : '>>>', look: 'moving' };
    return { text: say('fieldStop'), look: 'stopped' };
  }

  const api = {
    PositionCount,
    isId,
    topic,
    splitTopic,
    parseState,
    parseStatus,
    parseError,
    bridgeDegrees,
    halfTurnTarget,
    positionPayload,
    halfTurnPayload,
    statusSentence,
    statusField,
    controls,
  };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.RvcTurntable = api;
})(typeof window === 'object' ? window : globalThis);
