// The test page only (added with --pre-js to the test driver's build): the driver's options
// come from the page's address, one query parameter per option, in order:
//   ?intro&popup-ms=300&credits=5000000&bay=0:3:10:1000:100:0   ->   --intro --popup-ms 300 ...
// "quirk=flush", "quirk=size" and "quirk=termios" take out the page's fixes for the flush-input,
// the window-size and the terminal-settings requests, so the tests can show that they catch
// those faults.
(function() {
  var params = new URLSearchParams(self.location.search);
  var words = [];
  params.forEach(function(value, name) {
    if (name === 'quirk') {
      Module.quentharBoard = Module.quentharBoard || {rows: 25, cols: 80};
      if (value === 'flush') Module.quentharBoard.flushQuirk = true;
      if (value === 'size') Module.quentharBoard.sizeQuirk = true;
      if (value === 'termios') Module.quentharBoard.termiosQuirk = true;
      return;
    }
    words.push('--' + name);
    if (value !== '') words.push(value);
  });
  Module.arguments = words;
  // The tests ask the running program whether it waits for a key (quentharInput.awaiting).
  self.quentharTestProgram = Module;
})();
