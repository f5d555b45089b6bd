'use strict';
// Checks the package content: the two injected scripts and the built-in pages.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const crypto = require('node:crypto');
const { makePage, FakeEvent } = require('./fakedom.js');

const root = path.resolve(__dirname, '..', '..');
const read = rel => fs.readFileSync(path.join(root, rel), 'utf8');
const EXT = read('ClassesJS/ExtensionUI.js');
const MENU = read('ClassesJS/ContextMenu.js');

function page(options) {
  const p = makePage(options);
  p.key = (init, target) => {
    const ev = new FakeEvent('keydown', init);
    p.win._dispatch(ev, target || p.doc.body);
    return ev;
  };
  return p;
}
function withScripts(options) {
  const p = page(options);
  p.run(EXT, 'ExtensionUI.js');
  p.run(MENU, 'ContextMenu.js');
  return p;
}

test('media present at injection is reported', () => {
  const p = page();
  p.add(p.doc.body, 'div').appendChild(new p.Element(p.doc, 'video'));
  p.run(EXT);
  assert.deepEqual(p.calls.task, ['PageHaveMedia']);
});

test('no media, no message; media added later is reported', () => {
  const p = withScripts();
  assert.deepEqual(p.calls.task, []);
  p.add(p.doc.body, 'p');
  p.flush();
  assert.deepEqual(p.calls.task, []);
  const box = new p.Element(p.doc, 'section');
  box.children.push(new p.Element(p.doc, 'audio'));
  p.doc.body.appendChild(box);
  p.flush();
  assert.deepEqual(p.calls.task, ['PageHaveMedia']);
  p.add(p.doc.body, 'video');
  p.flush();
  assert.deepEqual(p.calls.task, ['PageHaveMedia', 'PageHaveMedia']);
});

test('a page that declares theme support is announced after injection', () => {
  const p = page();
  p.add(p.doc.head, 'meta', { name: 'brivel-page-theme', content: 'supported' });
  p.run(EXT);
  assert.deepEqual(p.calls.task, ['SupportingTheme']);
});

test('keys send the window messages', () => {
  const p = withScripts();
  const cases = [
    [{ key: 'F5', keyCode: 116 }, 'RefreshPage'],
    [{ key: 'F11', keyCode: 122 }, 'ShowFullScreen'],
    [{ key: 'l', keyCode: 76, ctrlKey: true }, 'FocusOnAddressBar'],
    [{ key: 'L', keyCode: 76, ctrlKey: true }, 'FocusOnAddressBar'],
    [{ key: 's', keyCode: 83, ctrlKey: true }, 'SavePageAs'],
    [{ key: 'a', keyCode: 65, ctrlKey: true }, 'SelectAll'],
    [{ key: '+', keyCode: 187, ctrlKey: true }, 'eventType:ZP'],
    [{ key: '=', keyCode: 187, ctrlKey: true }, 'eventType:ZP'],
    [{ key: 'Add', keyCode: 107, ctrlKey: true }, 'eventType:ZP'],
    [{ key: '-', keyCode: 189, ctrlKey: true }, 'eventType:ZM'],
    [{ key: 'Subtract', keyCode: 109, ctrlKey: true }, 'eventType:ZM'],
  ];
  for (const [init, msg] of cases) {
    p.calls.ui.length = 0;
    const ev = p.key(init);
    assert.deepEqual(p.calls.ui, [msg], JSON.stringify(init));
    assert.equal(ev.defaultPrevented, true);
  }
});

test('ordinary keys and keys without Ctrl send nothing', () => {
  const p = withScripts();
  p.key({ key: 'l', keyCode: 76 });
  p.key({ key: 's', keyCode: 83 });
  p.key({ key: 'a', keyCode: 65, ctrlKey: true, altKey: true });
  p.key({ key: 'F5', keyCode: 116, ctrlKey: true });
  const ev = p.key({ key: 'x', keyCode: 88, ctrlKey: true });
  assert.deepEqual(p.calls.ui, []);
  assert.equal(ev.defaultPrevented, false);
});

test('Ctrl+A inside a text field keeps the field behaviour', () => {
  const p = withScripts();
  const input = p.add(p.doc.body, 'input');
  const ev = p.key({ key: 'a', keyCode: 65, ctrlKey: true }, input);
  assert.deepEqual(p.calls.ui, []);
  assert.equal(ev.defaultPrevented, false);
});

test('held F5 refreshes once', () => {
  const p = withScripts();
  p.key({ key: 'F5', keyCode: 116 });
  p.key({ key: 'F5', keyCode: 116, repeat: true });
  assert.deepEqual(p.calls.ui, ['RefreshPage']);
});

test('Ctrl with the wheel zooms, throttled', () => {
  const p = withScripts();
  const wheel = init => { const ev = new FakeEvent('wheel', init); p.win.dispatchEvent(ev); return ev; };
  assert.equal(wheel({ ctrlKey: true, deltaY: -100, timeStamp: 1000 }).defaultPrevented, true);
  wheel({ ctrlKey: true, deltaY: -100, timeStamp: 1050 });
  wheel({ ctrlKey: true, deltaY: 100, timeStamp: 1600 });
  assert.equal(wheel({ deltaY: 100, timeStamp: 3000 }).defaultPrevented, false);
  assert.deepEqual(p.calls.ui, ['eventType:ZP', 'eventType:ZM']);
});

test('a double tap toggles the zoom', () => {
  for (const pointerEvents of [true, false]) {
    const p = withScripts({ pointerEvents });
    const tap = (t, x, y) => p.win.dispatchEvent(pointerEvents
      ? new FakeEvent('pointerup', { pointerType: 'touch', isPrimary: true, clientX: x, clientY: y, timeStamp: t })
      : new FakeEvent('touchend', { touches: [], changedTouches: [{ clientX: x, clientY: y }], timeStamp: t }));
    tap(100, 50, 50);
    tap(900, 50, 50); // too slow
    assert.deepEqual(p.calls.ui, []);
    tap(1100, 55, 52);
    assert.deepEqual(p.calls.ui, ['eventType:TZ']);
    tap(1200, 55, 52); // a third tap starts a new pair
    assert.deepEqual(p.calls.ui, ['eventType:TZ']);
  }
});

test('mouse clicks are not taps', () => {
  const p = withScripts({ pointerEvents: true });
  for (const t of [100, 200]) {
    p.win.dispatchEvent(new FakeEvent('pointerup', { pointerType: 'mouse', clientX: 1, clientY: 1, timeStamp: t }));
  }
  assert.deepEqual(p.calls.ui, []);
});

test('alert sends its text to the window', () => {
  const p = withScripts();
  p.run('alert("hello"); window.alert(42); alert();');
  assert.deepEqual(p.calls.ui, ['typeAlert:hello', 'typeAlert:42', 'typeAlert:']);
  assert.deepEqual(p.calls.alerts, []);
});

test('scrolling down hides and up shows the top bar, once each', () => {
  const p = withScripts();
  const scrollTo = y => { p.win.pageYOffset = y; p.win.dispatchEvent(new FakeEvent('scroll', { bubbles: false })); };
  scrollTo(10);
  scrollTo(30);
  assert.deepEqual(p.calls.ui, ['ShowTopBar']);
  scrollTo(200);
  scrollTo(400);
  scrollTo(390);
  assert.deepEqual(p.calls.ui, ['ShowTopBar', 'HideTopBar']);
  scrollTo(300);
  scrollTo(250);
  assert.deepEqual(p.calls.ui, ['ShowTopBar', 'HideTopBar', 'ShowTopBar']);
  scrollTo(600);
  scrollTo(0);
  assert.deepEqual(p.calls.ui, ['ShowTopBar', 'HideTopBar', 'ShowTopBar', 'HideTopBar', 'ShowTopBar']);
});

test('context menu asks the window at the event position', () => {
  const p = withScripts();
  const ev = new FakeEvent('contextmenu', { clientX: 100.6, clientY: 200.2 });
  p.win._dispatch(ev, p.doc.body);
  assert.deepEqual(p.calls.menu, [[101, 200]]);
  assert.equal(ev.defaultPrevented, true);
});

test('a page with its own context menu keeps it', () => {
  const p = withScripts();
  p.doc.body.addEventListener('contextmenu', e => e.preventDefault());
  p.win._dispatch(new FakeEvent('contextmenu', { clientX: 1, clientY: 2 }), p.doc.body);
  assert.deepEqual(p.calls.menu, []);
});

test('double injection sends one message per event', () => {
  const p = page();
  p.add(p.doc.body, 'video');
  for (let i = 0; i < 2; i++) { p.run(EXT); p.run(MENU); }
  assert.deepEqual(p.calls.task, ['PageHaveMedia']);
  p.key({ key: 'F5', keyCode: 116 });
  p.run('alert("x")');
  p.win._dispatch(new FakeEvent('contextmenu', { clientX: 3, clientY: 4 }), p.doc.body);
  p.add(p.doc.body, 'audio');
  p.flush();
  assert.deepEqual(p.calls.ui, ['RefreshPage', 'typeAlert:x']);
  assert.deepEqual(p.calls.menu, [[3, 4]]);
  assert.deepEqual(p.calls.task, ['PageHaveMedia', 'PageHaveMedia']);
  assert.deepEqual(Object.keys(p.win).filter(k => k.startsWith('__brivel')), []); // flags are not enumerable
});

test('without the bridge objects nothing throws and defaults stay', () => {
  const p = page({ bridges: false, pointerEvents: true });
  p.add(p.doc.body, 'video');
  assert.doesNotThrow(() => { p.run(EXT); p.run(MENU); });
  const ev = p.key({ key: 'F5', keyCode: 116 });
  assert.equal(ev.defaultPrevented, false);
  const menu = new FakeEvent('contextmenu', { clientX: 1, clientY: 1 });
  p.win._dispatch(menu, p.doc.body);
  assert.equal(menu.defaultPrevented, false);
  const wheel = new FakeEvent('wheel', { ctrlKey: true, deltaY: -1 });
  p.win.dispatchEvent(wheel);
  assert.equal(wheel.defaultPrevented, false);
  p.run('alert("still works")');
  assert.deepEqual(p.calls.alerts, ['still works']);
  p.add(p.doc.body, 'audio');
  assert.doesNotThrow(() => p.flush());
  p.win.pageYOffset = 500;
  assert.doesNotThrow(() => p.win.dispatchEvent(new FakeEvent('scroll')));
  p.win.dispatchEvent(new FakeEvent('pointerup', { pointerType: 'touch', timeStamp: 1 }));
  p.win.dispatchEvent(new FakeEvent('pointerup', { pointerType: 'touch', timeStamp: 2 }));
});

test('a throwing bridge does not break the page', () => {
  const p = page();
  p.win.HandlerUI = { sendData() { throw new Error('gone'); }, showContextMenu() { throw new Error('gone'); } };
  p.win.TaskHandler = { sendData() { throw new Error('gone'); } };
  p.add(p.doc.body, 'video');
  assert.doesNotThrow(() => { p.run(EXT); p.run(MENU); });
  assert.doesNotThrow(() => p.key({ key: 'F5', keyCode: 116 }));
  assert.doesNotThrow(() => p.win._dispatch(new FakeEvent('contextmenu'), p.doc.body));
});

// Built-in pages: build the page's elements by id and run its inline script.
function inlineScript(html) {
  const scripts = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map(m => m[1]);
  assert.equal(scripts.length, 1, 'one inline script');
  assert.doesNotMatch(html, /<script[^>]*\ssrc=/i);
  return scripts[0];
}
function openPage(file, hash, options = {}) {
  const html = read('PagesHTML/' + file);
  const p = page(Object.assign({ hash }, options));
  for (const m of html.matchAll(/<([a-z0-9]+)[^>]*\sid="([^"]+)"/g)) p.add(p.doc.body, m[1], { id: m[2] });
  p.run(inlineScript(html), file);
  return p;
}

for (const file of ['Home.html', 'NotFound.html', 'NoInternet.html']) {
  test(file + ': no external resources, a CSP that matches its own inline script', () => {
    const html = read('PagesHTML/' + file);
    assert.doesNotMatch(html, /\s(src|href)\s*=\s*["']?(https?:)?\/\//i);
    assert.doesNotMatch(html, /@import|url\(/i);
    const csp = html.match(/http-equiv="Content-Security-Policy" content="([^"]+)"/);
    assert.ok(csp, 'CSP meta present');
    assert.match(csp[1], /default-src 'none'/);
    assert.match(csp[1], /style-src 'unsafe-inline'/);
    const hash = crypto.createHash('sha256').update(inlineScript(html), 'utf8').digest('base64');
    assert.match(csp[1], new RegExp(`script-src 'sha256-${hash.replace(/[+/]/g, '\\$&')}'`));
    assert.match(html, /html\[brivel-theme="dark"\]/);
    assert.match(html, /<meta name="brivel-page-theme"/);
  });

  test(file + ': announces theme support, and runs without the bridge', () => {
    const p = openPage(file, '#https://example.org/');
    assert.deepEqual(p.calls.task, ['SupportingTheme']);
    assert.doesNotThrow(() => openPage(file, '#https://example.org/', { bridges: false }));
  });
}

for (const file of ['NotFound.html', 'NoInternet.html']) {
  test(file + ': markup in the address is shown as text', () => {
    for (const hash of ['#<img src=x onerror=alert(1)>', '#%3Cimg%20src=x%20onerror=alert(1)%3E']) {
      const p = openPage(file, hash);
      const shown = p.doc.getElementById('address');
      assert.equal(shown.textContent, '<img src=x onerror=alert(1)>');
      assert.equal(shown.innerHTMLWrites, 0);
      assert.equal(p.doc.getElementById('retry').hidden, true);
      p.doc.getElementById('retry').click();
      assert.deepEqual(p.calls.assigned, []);
    }
  });

  test(file + ': retry goes back to a web address', () => {
    const p = openPage(file, '#https://example.org/a%20b?q=1#frag');
    assert.equal(p.doc.getElementById('address').textContent, 'https://example.org/a b?q=1#frag');
    assert.equal(p.doc.getElementById('retry').hidden, false);
    p.doc.getElementById('retry').click();
    assert.deepEqual(p.calls.assigned, ['https://example.org/a%20b?q=1#frag']);
  });

  test(file + ': no retry for other schemes or bad escapes', () => {
    for (const hash of ['#javascript:alert(1)', '#JavaScript%3Aalert(1)', '#data:text/html,x', '#ftp://x/', '', '#']) {
      const p = openPage(file, hash);
      assert.equal(p.doc.getElementById('retry').hidden, true, hash);
      p.doc.getElementById('retry').click();
      assert.deepEqual(p.calls.assigned, [], hash);
    }
    const bad = openPage(file, '#http://x/%E0%A4%A');
    assert.equal(bad.doc.getElementById('address').textContent, 'http://x/%E0%A4%A');
    bad.doc.getElementById('retry').click();
    assert.deepEqual(bad.calls.assigned, ['http://x/%E0%A4%A']);
  });
}

test('Home.html greets by the time of day', () => {
  const p = openPage('Home.html', '');
  assert.match(p.doc.getElementById('greeting').textContent, /^Good (night|morning|afternoon|evening)$/);
});

test('favicon is an ICO with 16x16 and 32x32 images', () => {
  const ico = fs.readFileSync(path.join(root, 'PagesHTML/Assets/favicon.ico'));
  assert.equal(ico.readUInt16LE(0), 0);
  assert.equal(ico.readUInt16LE(2), 1);
  const count = ico.readUInt16LE(4);
  const sizes = [];
  for (let i = 0; i < count; i++) {
    const e = 6 + 16 * i;
    const size = ico.readUInt32LE(e + 8), offset = ico.readUInt32LE(e + 12);
    assert.ok(offset + size <= ico.length);
    sizes.push(ico[e] || 256);
  }
  assert.deepEqual(sizes.sort((a, b) => a - b), [16, 32]);
});

test('the scripts add no globals but their hidden guard flags', () => {
  const p = page();
  const before = new Set(Object.getOwnPropertyNames(p.win));
  p.run(EXT);
  p.run(MENU);
  const added = Object.getOwnPropertyNames(p.win).filter(k => !before.has(k));
  assert.deepEqual(added.sort(), ['__brivelContextMenu', '__brivelExtensionUI']);
});
