// Injected into every completed page: the browser's own menu replaces the
// page's default context menu.
(function () {
  'use strict';
  var FLAG = '__brivelContextMenu';
  if (window[FLAG]) { return; }
  try {
    Object.defineProperty(window, FLAG, { value: true });
  } catch (e) {
    window[FLAG] = true;
  }

  try {
    window.addEventListener('contextmenu', function (ev) {
      try {
        // A page with its own menu has already taken the event.
        if (ev.defaultPrevented) { return; }
        var ui = window.HandlerUI;
        if (!ui || typeof ui.showContextMenu !== 'function') { return; }
        var x = Math.round(Number(ev.clientX) || 0);
        var y = Math.round(Number(ev.clientY) || 0);
        ev.preventDefault();
        ui.showContextMenu(x, y);
      } catch (e) { /* never disturb the page */ }
    }, false);
  } catch (e) { }
})();
