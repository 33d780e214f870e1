// Connects the program's standard streams to the page (added with --pre-js). The page hands
// typed bytes to Module.quentharInput.push and takes the program's output through
// Module.quentharWrite(Uint8Array); it is handed over whenever the program waits or pauses, and
// before the name of each screen the program shows goes to Module.quentharScreen(name).

// Bytes typed and not yet read by the program, oldest first.
Module.quentharInput = (function() {
  var bytes = new Uint8Array(1024);
  var head = 0;
  var tail = 0;
  var waiting = null;  // resolves the program's wait for a key
  function wake() {
    if (waiting !== null && tail > head) {
      var resolve = waiting;
      waiting = null;
      resolve();
    }
  }
  return {
    push: function(data) {
      if (tail + data.length > bytes.length) {
        var kept = bytes.subarray(head, tail);
        var bigger = new Uint8Array(Math.max(bytes.length, (kept.length + data.length) * 2));
        bigger.set(kept);
        bytes = bigger;
        tail -= head;
        head = 0;
      }
      bytes.set(data, tail);
      tail += data.length;
      wake();
    },
    // The next byte, or undefined when none is queued (the read then reports EAGAIN).
    take: function() {
      if (head === tail) return undefined;
      var byte = bytes[head++];
      if (head === tail) head = tail = 0;
      return byte;
    },
    readable: function() { return tail > head; },
    // Whether the program waits for a key with none queued: all it had to do is done.
    awaiting: function() { return waiting !== null && tail === head; },
    // Flush-input request: keys typed ahead are dropped.
    drop: function() {
      if (Module.quentharBoard.flushQuirk) return;  // emscripten's own: the request is ignored
      head = tail = 0;
    },
    whenReadable: function() {
      Module.quentharOutput.flush();
      if (tail > head) return Promise.resolve();
      return new Promise(function(resolve) { waiting = resolve; });
    },
  };
})();

// Output bytes collect here and go to the terminal in one write once the program yields.
Module.quentharOutput = (function() {
  var pending = [];
  var scheduled = false;
  function flush() {
    scheduled = false;
    if (pending.length === 0) return;
    var chunk = new Uint8Array(pending);
    pending = [];
    Module.quentharWrite(chunk);
  }
  return {
    put: function(byte) {
      pending.push(byte);
      if (!scheduled) {
        scheduled = true;
        setTimeout(flush, 0);
      }
    },
    flush: flush,
  };
})();

// The program names each screen as it shows (src/screen/platform_browser.cpp): what it wrote
// before goes to the terminal first, then the page hears the name (Module.quentharScreen).
Module.quentharScreenShown = function(name) {
  Module.quentharOutput.flush();
  if (Module.quentharScreen) Module.quentharScreen(name);
};

// The terminal the program finds: the page's 80 x 25 board. The test page may set a quirk
// to show what a test catches without the fix (web/glue/test_arguments.js).
Module.quentharBoard = Module.quentharBoard || {rows: 25, cols: 80};

// The program has ended (quit, a declined renewal, a refused start): the page is told with the
// exit status. Emscripten does not report a main that ends after having waited (ASYNCIFY
// resumed it), so the end is taken from Asyncify's promise for the whole run.
Module.postRun = [].concat(Module.postRun || [], [function() {
  function ended(status) {
    Module.quentharOutput.flush();
    if (Module.quentharEnded) Module.quentharEnded(status);
  }
  if (Asyncify.currData) {
    Asyncify.whenDone().then(ended, function(error) {
      console.error('The game stopped: ' + error);
      ended(1);
    });
  } else {
    ended(EXITSTATUS);
  }
}]);

Module.preRun = [].concat(Module.preRun || [], [function() {
  ENV.TERM = 'xterm-256color';
  ENV.LANG = 'C.UTF-8';
  TTY.default_tty_ops.get_char = function() { return Module.quentharInput.take(); };
  TTY.default_tty_ops.put_char = function(tty, byte) {
    if (byte !== null) Module.quentharOutput.put(byte);
  };
  TTY.default_tty_ops.flush = function() {};  // handed over when the program yields
  // Standard error goes to the console a whole line at a time.
  TTY.default_tty1_ops.put_char = function(tty, byte) {
    if (byte === 10) {
      err(UTF8ArrayToString(tty.output, 0));
      tty.output = [];
    } else if (byte !== null && byte !== 0) {
      tty.output.push(byte);
    }
  };
  TTY.default_tty1_ops.flush = function() {};
  // Standard input is readable only when keys are queued; output is always writable.
  TTY.stream_ops.poll = function() {
    var POLLIN = 1, POLLOUT = 4;
    return (Module.quentharInput.readable() ? POLLIN : 0) | POLLOUT;
  };
}]);
