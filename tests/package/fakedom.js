'use strict';
// A tiny stand-in for the page environment: just enough DOM for the package
// scripts, with bridge objects that record what they are sent.
const vm = require('node:vm');

class FakeEvent {
  constructor(type, init = {}) {
    Object.assign(this, { bubbles: true }, init);
    this.type = type;
    this.defaultPrevented = false;
    if (this.timeStamp === undefined) this.timeStamp = 0;
  }
  preventDefault() { this.defaultPrevented = true; }
  stopPropagation() { }
}

class Target {
  constructor() { this._listeners = []; }
  addEventListener(type, fn, options) {
    const capture = options === true || (options && options.capture) || false;
    this._listeners.push({ type, fn, capture });
  }
  removeEventListener(type, fn) { this._listeners = this._listeners.filter(l => l.type !== type || l.fn !== fn); }
  _fire(ev, capture) {
    for (const l of this._listeners.slice()) {
      if (l.type === ev.type && (capture === null || l.capture === capture)) l.fn.call(this, ev);
    }
  }
}

class Element extends Target {
  constructor(doc, tag, attrs = {}) {
    super();
    this.ownerDocument = doc;
    this.nodeType = 1;
    this.nodeName = this.tagName = tag.toUpperCase();
    this.attributes = Object.assign({}, attrs);
    this.children = [];
    this.parentNode = null;
    this.hidden = false;
    this._text = '';
    this.innerHTMLWrites = 0;
    this.isContentEditable = false;
  }
  get id() { return this.attributes.id || ''; }
  get textContent() { return this._text; }
  set textContent(v) { this._text = String(v); this.children = []; }
  get innerHTML() { return this._text; }
  set innerHTML(v) { this.innerHTMLWrites++; this._text = String(v); }
  setAttribute(n, v) { this.attributes[n] = String(v); }
  getAttribute(n) { return n in this.attributes ? this.attributes[n] : null; }
  hasAttribute(n) { return n in this.attributes; }
  appendChild(child) {
    child.parentNode = this;
    this.children.push(child);
    this.ownerDocument._mutated(this, child);
    return child;
  }
  _all() { return this.children.flatMap(c => [c, ...c._all()]); }
  querySelectorAll(sel) { return this._all().filter(e => matches(e, sel)); }
  querySelector(sel) { return this.querySelectorAll(sel)[0] || null; }
  click() { this.dispatchEvent(new FakeEvent('click')); }
  dispatchEvent(ev) { return this.ownerDocument.defaultView._dispatch(ev, this); }
}

// Supports "tag", "tag, tag", "tag[attr=\"value\"]" and "*".
function matches(el, sel) {
  return sel.split(',').map(s => s.trim()).some(s => {
    const m = s.match(/^([a-z*]+)(?:\[([a-z-]+)(?:="([^"]*)")?\])?$/i);
    if (!m) throw new Error('unsupported selector ' + s);
    if (m[1] !== '*' && el.tagName !== m[1].toUpperCase()) return false;
    if (m[2] && !(m[2] in el.attributes)) return false;
    if (m[3] !== undefined && el.attributes[m[2]] !== m[3]) return false;
    return true;
  });
}

function makePage(options = {}) {
  const calls = { task: [], ui: [], menu: [], alerts: [], assigned: [] };
  const observers = [];
  const pending = [];
  const win = new Target();
  const doc = new Target();
  doc.defaultView = win;
  doc.nodeType = 9;
  doc._mutated = (parent, child) => {
    for (const o of observers) pending.push([o, { type: 'childList', target: parent, addedNodes: [child] }]);
  };
  doc.documentElement = new Element(doc, 'html');
  doc.head = new Element(doc, 'head');
  doc.body = new Element(doc, 'body');
  doc.documentElement.children.push(doc.head, doc.body);
  doc.createElement = tag => new Element(doc, tag);
  doc.querySelector = sel => doc.documentElement.querySelector(sel) || (matches(doc.documentElement, sel) ? doc.documentElement : null);
  doc.querySelectorAll = sel => doc.documentElement.querySelectorAll(sel);
  doc.getElementById = id => doc.documentElement._all().find(e => e.id === id) || null;

  class MutationObserver {
    constructor(cb) { this.cb = cb; }
    observe() { observers.push(this); }
    disconnect() { }
  }

  win._dispatch = (ev, target) => {
    ev.target = target || win;
    win._fire(ev, true);
    if (!target) { win._fire(ev, false); return !ev.defaultPrevented; }
    if (target) target._fire(ev, null);
    if (ev.bubbles) { doc._fire(ev, null); win._fire(ev, false); }
    return !ev.defaultPrevented;
  };
  win.dispatchEvent = ev => win._dispatch(ev, null);

  Object.assign(win, {
    window: win, document: doc, MutationObserver, pageYOffset: 0,
    location: { hash: options.hash || '', href: 'ms-appx-web:///PagesHTML/x.html' + (options.hash || ''),
      assign: url => calls.assigned.push(url), replace: url => calls.assigned.push(url) },
    alert: text => calls.alerts.push(text),
  });
  if (options.pointerEvents) win.PointerEvent = function PointerEvent() { };
  if (options.bridges !== false) {
    win.TaskHandler = { sendData: t => calls.task.push(t) };
    win.HandlerUI = {
      sendData: t => calls.ui.push(t),
      showContextMenu: (x, y) => calls.menu.push([x, y]),
      showSelectionMenu: () => { },
    };
  }
  const context = vm.createContext(win);
  return {
    win, doc, calls, Element, FakeEvent,
    run(code, name = 'page.js') { vm.runInContext(code, context, { filename: name }); },
    // Mutation records are delivered later, as in a page.
    flush() {
      while (pending.length) { const [o, r] = pending.shift(); o.cb([r], o); }
    },
    add(parent, tag, attrs) { return parent.appendChild(new Element(doc, tag, attrs)); },
  };
}

module.exports = { makePage, FakeEvent };
