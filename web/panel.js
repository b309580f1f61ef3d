// The page: connects to the broker that served it, follows the retained
// status and state of one turntable, and publishes the commands its
// controls stand for. Everything it knows comes from the bridge's topics.
(function () {
  'use strict';

  const T = window.RvcTurntable;
  const C = window.RvcCaptions;
  const $ = (id) => document.getElementById(id);
  const params = new URLSearchParams(location.search);
  const rootName = params.get('root') || 'rvc';
  const ErrorShownMs = 6000;
  const decoder = new TextDecoder();

  // The browser's storage may be missing or refuse (private mode, blocked
  // cookies); what it would keep then lasts for this page only.
  function withStorage(use) {
    try {
      return use();
    } catch {
      return null;
    }
  }

  const readStored = (key) => withStorage(() => sessionStorage.getItem(key) || localStorage.getItem(key));
  const askedLanguage = params.get('lang') || readStored('rvc-lang');

  const view = {
    lang: C.choose(askedLanguage ? [askedLanguage] : navigator.languages),
    id: T.isId(params.get('id')) ? params.get('id') : null,
    brokerConnected: false,
    everConnected: false,
    turntables: new Map(), // id -> {status, state}
  };
  let client = null;
  let errorTimer = null;
  let firstStateShown = false;
  // The target list follows the bridge until the user picks from it.
  let targetPicked = false;
  // Held in memory only, never in the browser's storage: a reload asks
  // for it again and watches anonymously until then.
  let signIn = null;
  // An emergency stop sent that the bridge's state has not shown holding
  // yet: {id, lost}. Lost once the connection it went out on is gone, when
  // nobody can say whether it arrived; the user is then asked to press again.
  let unconfirmedStop = null;
  let commandsOpen = false;

  const say = (key, values) => C.text(view.lang, key, values);

  // --- what the page shows ------------------------------------------------

  function applyLanguage() {
    document.documentElement.lang = view.lang;
    for (const node of document.querySelectorAll('[data-text]')) node.textContent = say(node.dataset.text);
    for (const node of document.querySelectorAll('[data-label]')) node.setAttribute('aria-label', say(node.dataset.label));
    document.title = view.id ? `${say('title')} \u2013 ${view.id}` : say('title');
    $('language').value = view.lang;
    render();
  }

  const updateDisc = window.RvcDisc.create($('disc'), (n) => turnTo(n));

  // The last reported position stays, as the best guess of where the deck
  // is; the words saying it is not aligned sit inside the same output, so
  // whoever reads the number, by eye or by screen reader, reads them too.
  function showCurrent(state) {
    const field = $('current');
    const position = state && state.position ? String(state.position) : '';
    const note = position && !state.aligned ? say('notAligned') : '';
    if (field.textContent === (note ? `${position} ${note}` : position)) return;
    if (!note) {
      field.textContent = position;
      return;
    }
    const words = document.createElement('span');
    words.className = 'alignment';
    words.textContent = note;
    field.replaceChildren(position, ' ', words);
  }

  function render() {
    const { status, state } = (view.id && view.turntables.get(view.id)) || { status: null, state: null };
    const can = T.controls({ ...view, status });
    commandsOpen = can.commands;
    updateDisc(state || { position: null, aligned: false, target: null, moving: false }, can.commands);
    showCurrent(state);
    const shownTarget = state ? state.target || state.position : null;
    if (!targetPicked && shownTarget) $('target').value = String(shownTarget);
    const field = T.statusField(say, state);
    $('field').textContent = field.text;
    $('field').dataset.look = field.look;
    $('release').hidden = !(state && state.emergency);
    const sentence = T.statusSentence(say, { ...view, status, state });
    if ($('status-text').textContent !== sentence) $('status-text').textContent = sentence;
    for (const id of ['start', 'half-turn', 'stop', 'target', 'release']) $(id).disabled = !can.commands;
    $('emergency').disabled = !can.emergency;
    const unconfirmed = unconfirmedStop && unconfirmedStop.lost ? say('emergencyUnconfirmed') : '';
    if ($('emergency-unconfirmed').textContent !== unconfirmed) $('emergency-unconfirmed').textContent = unconfirmed;
    if (state && !firstStateShown) {
      firstStateShown = true;
      performance.mark('rvc-first-state');
    }
  }

  function clearError() {
    clearTimeout(errorTimer);
    $('error-text').textContent = '';
  }

  function showError(message) {
    $('error-text').textContent = message;
    clearTimeout(errorTimer);
    errorTimer = setTimeout(clearError, ErrorShownMs);
  }

  function listTurntables() {
    const ids = [...view.turntables.keys()].sort();
    const select = $('turntable');
    if (select.options.length !== ids.length || ids.some((id, i) => select.options[i].value !== id)) {
      select.replaceChildren(...ids.map((id) => new Option(id, id)));
    }
    select.value = view.id || '';
    $('turntable-choice').hidden = ids.length < 2;
  }

  // --- what the page sends -------------------------------------------------

  function direction() {
    return document.querySelector('input[name=direction]:checked').value;
  }

  // True when the command went out on the current connection.
  function send(leaf, payload) {
    if (!client || !client.connected || !view.id) {
      showError(say('notSent'));
      return false;
    }
    const own = client;
    // QoS 1 so that a broker that refuses the publication (an ACL allowing
    // read only) says so and the page can tell the user.
    client.publish(T.topic(rootName, view.id, 'set/' + leaf), payload, { qos: 1, retain: false }, (error) => {
      if (!error || client !== own) return;
      if (error.code === 135 || /authori/i.test(error.message)) showError(say('notAllowed'));
      else if (!/removed/i.test(error.message)) showError(say('refused', { e: error.message }));
    });
    return true;
  }

  function turnTo(n) {
    // The disc stays in reach of the keyboard and screen readers while the
    // RVC is not online; its tracks only do nothing then.
    if (!commandsOpen) return;
    $('target').value = String(n);
    send('position', T.positionPayload(n, direction()));
  }

  $('target').addEventListener('change', () => {
    targetPicked = true;
  });
  $('start').addEventListener('click', () => turnTo(Number($('target').value)));
  $('half-turn').addEventListener('click', () => send('half-turn', T.halfTurnPayload(direction())));
  $('stop').addEventListener('click', () => send('stop', ''));
  $('emergency').addEventListener('click', () => {
    const entry = view.turntables.get(view.id);
    const held = !!(entry && entry.state && entry.state.emergency);
    const sent = send('emergency', '');
    unconfirmedStop = held ? null : { id: view.id, lost: !sent };
    render();
  });
  $('release').addEventListener('click', () => send('release', ''));

  // --- choices on the page -------------------------------------------------

  for (const lang of C.Languages) $('language').append(new Option(C.Texts[lang].languageName, lang));
  $('language').addEventListener('change', () => {
    view.lang = $('language').value;
    withStorage(() => localStorage.setItem('rvc-lang', view.lang));
    applyLanguage();
  });

  for (let n = 1; n <= T.PositionCount; ++n) $('target').append(new Option(String(n).padStart(2, '0'), String(n)));

  $('turntable').addEventListener('change', () => {
    view.id = $('turntable').value;
    const url = new URL(location.href);
    url.searchParams.set('id', view.id);
    history.replaceState(null, '', url);
    applyLanguage();
  });

  // --- the broker ----------------------------------------------------------

  function onMessage(name, payload) {
    const place = T.splitTopic(rootName, name);
    if (!place) return;
    const text = decoder.decode(payload);
    if (place.leaf === 'error') {
      if (place.id === view.id) showError(say('refused', { e: T.parseError(text) }));
      return;
    }
    if (place.leaf !== 'status' && place.leaf !== 'state') return;
    // An empty retained message clears the topic: a turntable that was
    // taken off the broker.
    const entry = view.turntables.get(place.id) || { status: null, state: null };
    if (place.leaf === 'status') entry.status = T.parseStatus(text);
    else entry.state = T.parseState(text);
    const confirmed = !!(unconfirmedStop && unconfirmedStop.id === place.id && entry.state && entry.state.emergency);
    if (confirmed) unconfirmedStop = null;
    if (entry.status || entry.state) view.turntables.set(place.id, entry);
    else view.turntables.delete(place.id);
    if (!view.id && entry.status) {
      view.id = place.id;
      applyLanguage();
    }
    listTurntables();
    if (place.id === view.id || confirmed) render();
  }

  // The socket the page opened before the scripts loaded, for the first
  // connection only; every later one opens its own.
  function takeWebSocket(url, protocols) {
    const early = window.rvcEarlySocket;
    window.rvcEarlySocket = null;
    if (early && early.readyState <= WebSocket.OPEN && early.url === new URL(url).href) return early;
    if (early) early.close();
    return new WebSocket(url, protocols);
  }

  function connectionLost() {
    view.brokerConnected = false;
    if (unconfirmedStop) unconfirmedStop.lost = true;
    render();
  }

  function connect() {
    // A refusal or a failed sign-in belongs to the connection it came on.
    clearError();
    if (client) {
      client.end(true);
      connectionLost();
    }
    const scheme = location.protocol === 'https:' ? 'wss' : 'ws';
    const options = {
      protocolVersion: 5,
      clean: true,
      reconnectPeriod: 2000,
      connectTimeout: 5000,
      queueQoSZero: false,
      createWebsocket: takeWebSocket,
    };
    if (signIn) {
      options.username = signIn.user;
      options.password = signIn.password;
    }
    const own = window.mqtt.connect(`${scheme}://${location.host}/mqtt`, options);
    client = own;
    // A connection's events count only while it is the page's connection:
    // one replaced at sign-in may report its close after its successor is up.
    const on = (event, handler) =>
      own.on(event, (...args) => {
        if (client === own) handler(...args);
      });
    on('connect', () => {
      if (!view.everConnected) performance.mark('rvc-mqtt-connected');
      view.brokerConnected = true;
      view.everConnected = true;
      own.subscribe(['status', 'state', 'error'].map((leaf) => `${rootName}/+/${leaf}`), { qos: 0 });
      render();
    });
    on('message', onMessage);
    on('close', () => {
      // A command still waiting for its acknowledgement is dropped rather
      // than sent again after a reconnect, when the bridge may stand
      // somewhere else and nobody expects it to move.
      for (const id of Object.keys(own.outgoing || {})) own.removeOutgoingMessage(Number(id));
      connectionLost();
    });
    on('error', (error) => {
      if (error && (error.code === 134 || error.code === 135 || error.code === 4 || error.code === 5)) {
        showError(say('badLogin'));
      }
    });
  }

  $('sign-in').addEventListener('submit', (event) => {
    event.preventDefault();
    signIn = { user: $('user').value, password: $('password').value };
    withStorage(() => sessionStorage.setItem('rvc-user', signIn.user));
    connect();
  });
  $('sign-out').addEventListener('click', () => {
    signIn = null;
    withStorage(() => sessionStorage.removeItem('rvc-user'));
    $('password').value = '';
    connect();
  });
  $('user').value = readStored('rvc-user') || '';

  applyLanguage();
  listTurntables();
  performance.mark('rvc-client-started');
  connect();
})();
