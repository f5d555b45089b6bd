// Injected into every completed page: reports media and theme support to the
// tab, and turns in-page keys and gestures into window messages.
(function () {
  'use strict';
  var FLAG = '__brivelExtensionUI';
  // Injected again on every completed navigation, possibly into the same page.
  if (window[FLAG]) { return; }
  try {
    Object.defineProperty(window, FLAG, { value: true });
  } catch (e) {
    window[FLAG] = true;
  }

  // The bridge objects are absent when the page was not opened by the browser.
  function send(name, text) {
    try {
      var bridge = window[name];
      if (bridge && typeof bridge.sendData === 'function') {
        bridge.sendData(text);
        return true;
      }
    } catch (e) { /* a failing bridge must not break the page */ }
    return false;
  }
  function toWindow(text) { return send('HandlerUI', text); }

  function guarded(fn) {
    return function (ev) {
      try { fn(ev); } catch (e) { /* never disturb the page */ }
    };
  }

  function listen(target, type, fn, options) {
    try { target.addEventListener(type, guarded(fn), options); } catch (e) { }
  }

  // Media: present now, or added later by the page.
  var MEDIA = 'video, audio';
  function hasMedia(node) {
    if (!node || node.nodeType !== 1) { return false; }
    var name = String(node.nodeName).toUpperCase();
    if (name === 'VIDEO' || name === 'AUDIO') { return true; }
    return typeof node.querySelector === 'function' && node.querySelector(MEDIA) !== null;
  }
  try {
    if (document.querySelector(MEDIA) !== null) { send('TaskHandler', 'PageHaveMedia'); }
  } catch (e) { }
  try {
    if (typeof MutationObserver === 'function') {
      new MutationObserver(guarded(function (records) {
        for (var i = 0; i < records.length; i++) {
          var added = records[i].addedNodes || [];
          for (var j = 0; j < added.length; j++) {
            if (hasMedia(added[j])) { send('TaskHandler', 'PageHaveMedia'); return; }
          }
        }
      })).observe(document.documentElement || document, { childList: true, subtree: true });
    }
  } catch (e) { }

  // The tab resets theme support when loading completes, so a page that
  // declares support is announced again from here, after that reset.
  try {
    if (document.querySelector('meta[name="brivel-page-theme"]') !== null) {
      send('TaskHandler', 'SupportingTheme');
    }
  } catch (e) { }

  // The web view shows no dialog of its own for alert().
  try {
    var nativeAlert = window.alert;
    window.alert = function (message) {
      var text = arguments.length === 0 || message === undefined ? '' : String(message);
      if (!toWindow('typeAlert:' + text) && typeof nativeAlert === 'function') {
        nativeAlert.call(window, message);
      }
    };
  } catch (e) { }

  function isEditable(el) {
    if (!el) { return false; }
    if (el.isContentEditable) { return true; }
    var tag = String(el.tagName || '').toUpperCase();
    return tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT';
  }

  // Older engines name keypad keys 'Add'/'Subtract'; keyCode covers the rest.
  function keyOf(ev) {
    var k = ev.key, c = ev.keyCode || ev.which || 0;
    if (k === 'F5' || c === 116) { return 'F5'; }
    if (k === 'F11' || c === 122) { return 'F11'; }
    if (k === '+' || k === '=' || k === 'Add' || c === 107 || c === 187 || c === 61) { return '+'; }
    if (k === '-' || k === 'Subtract' || c === 109 || c === 189 || c === 173) { return '-'; }
    if (typeof k === 'string' && k.length === 1) { return k.toLowerCase(); }
    if (c >= 65 && c <= 90) { return String.fromCharCode(c + 32); }
    return '';
  }

  listen(window, 'keydown', function (ev) {
    var key = keyOf(ev), msg = null;
    var ctrl = ev.ctrlKey && !ev.altKey && !ev.metaKey;
    var plain = !ev.ctrlKey && !ev.altKey && !ev.metaKey;
    if (plain && key === 'F5') { msg = 'RefreshPage'; }
    else if (plain && key === 'F11') { msg = 'ShowFullScreen'; }
    else if (ctrl && key === '+') { msg = 'eventType:ZP'; }
    else if (ctrl && key === '-') { msg = 'eventType:ZM'; }
    else if (ctrl && !ev.shiftKey && key === 'l') { msg = 'FocusOnAddressBar'; }
    else if (ctrl && !ev.shiftKey && key === 's') { msg = 'SavePageAs'; }
    // Inside a text field the field's own select-all is the expected one.
    else if (ctrl && !ev.shiftKey && key === 'a' && !isEditable(ev.target)) { msg = 'SelectAll'; }
    if (msg === null) { return; }
    // One press of a window command is one command; zoom may repeat.
    if (ev.repeat && msg.indexOf('eventType:') !== 0) {
      if (window.HandlerUI) { ev.preventDefault(); }
      return;
    }
    if (toWindow(msg)) { ev.preventDefault(); }
  }, true);

  function now(ev) {
    return ev && typeof ev.timeStamp === 'number' && ev.timeStamp > 0 ? ev.timeStamp : Date.now();
  }

  // A wheel gesture fires many events; each zoom step is large, so throttle.
  var lastWheel = -Infinity;
  listen(window, 'wheel', function (ev) {
    if (!ev.ctrlKey || !ev.deltaY) { return; }
    var t = now(ev);
    if (!window.HandlerUI) { return; }
    ev.preventDefault();
    if (t - lastWheel < 250) { return; }
    lastWheel = t;
    toWindow(ev.deltaY < 0 ? 'eventType:ZP' : 'eventType:ZM');
  }, { capture: true, passive: false });

  // Double tap toggles the zoom.
  var lastTap = null;
  function tap(t, x, y) {
    if (lastTap && t - lastTap.t < 300 && Math.abs(x - lastTap.x) < 30 && Math.abs(y - lastTap.y) < 30) {
      lastTap = null;
      toWindow('eventType:TZ');
    } else {
      lastTap = { t: t, x: x, y: y };
    }
  }
  if (typeof window.PointerEvent === 'function') {
    listen(window, 'pointerup', function (ev) {
      if (ev.pointerType === 'touch' && ev.isPrimary !== false) { tap(now(ev), ev.clientX, ev.clientY); }
    }, true);
  } else {
    listen(window, 'touchend', function (ev) {
      if (ev.touches && ev.touches.length > 0) { return; }
      var p = ev.changedTouches && ev.changedTouches.length === 1 ? ev.changedTouches[0] : null;
      if (p) { tap(now(ev), p.clientX, p.clientY); }
    }, true);
  }

  // Scrolling down hides the top bar, scrolling up (or reaching the top) shows it.
  // The bar's state is unknown at injection, so nothing is sent until a move.
  var SCROLL_STEP = 48;
  var barShown = null;
  var anchor = null;
  function scrollTop() {
    var y = window.pageYOffset;
    if (typeof y !== 'number') {
      var root = document.documentElement || document.body;
      y = root ? root.scrollTop : 0;
    }
    return y || 0;
  }
  listen(window, 'scroll', function () {
    var y = scrollTop();
    if (anchor === null) { anchor = 0; }
    if (y <= SCROLL_STEP) {
      if (barShown !== true && toWindow('ShowTopBar')) { barShown = true; }
      anchor = y;
      return;
    }
    if (y - anchor >= SCROLL_STEP) {
      if (barShown !== false && toWindow('HideTopBar')) { barShown = false; }
      anchor = y;
    } else if (anchor - y >= SCROLL_STEP) {
      if (barShown !== true && toWindow('ShowTopBar')) { barShown = true; }
      anchor = y;
    } else if ((barShown === false && y > anchor) || (barShown === true && y < anchor)) {
      // Keep the anchor at the far end of the current direction.
      anchor = y;
    }
  }, { passive: true });
})();
