// The program's terminal requests (ioctl) as the page's terminal answers them. Emscripten's own
// answer fills in no window size (curses would then take 80 x 24 and the game refuse to start)
// and does not know the request to drop typed-ahead input (flushinp would keep every key).
mergeInto(LibraryManager.library, {
  __syscall_ioctl__deps: ['$SYSCALLS', '$FS'],
  __syscall_ioctl: function(fd, op, varargs) {
    SYSCALLS.varargs = varargs;
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      if (!stream.tty) return -{{{ cDefine('ENOTTY') }}};
      switch (op) {
        case {{{ cDefine('TCGETA') }}}:
        case {{{ cDefine('TCGETS') }}}:
        case {{{ cDefine('TCSETA') }}}:
        case {{{ cDefine('TCSETAW') }}}:
        case {{{ cDefine('TCSETAF') }}}:
        case {{{ cDefine('TCSETS') }}}:
        case {{{ cDefine('TCSETSW') }}}:
        case {{{ cDefine('TCSETSF') }}}:
          return 0;  // the page's terminal has no modes to keep: keys arrive one by one
        case {{{ cDefine('TIOCGPGRP') }}}: {
          var group = SYSCALLS.get();
          {{{ makeSetValue('group', 0, 0, 'i32') }}};
          return 0;
        }
        case {{{ cDefine('TIOCGWINSZ') }}}: {
          var size = SYSCALLS.get();  // struct winsize: rows, columns, then pixels
          var board = Module.quentharBoard;
          if (board.sizeQuirk) return 0;  // emscripten's own answer: success, nothing filled in
          var rows = board.rows;
          var cols = board.cols;
          {{{ makeSetValue('size', 0, 'rows', 'i16') }}};
          {{{ makeSetValue('size', 2, 'cols', 'i16') }}};
          {{{ makeSetValue('size', 4, 0, 'i16') }}};
          {{{ makeSetValue('size', 6, 0, 'i16') }}};
          return 0;
        }
        case 0x540B: {  // TCFLSH: tcflush(fd, TCIFLUSH) and friends
          var which = SYSCALLS.get();
          if (which === 0 /* TCIFLUSH */ || which === 2 /* TCIOFLUSH */) Module.quentharInput.drop();
          return 0;
        }
        default:
          return -{{{ cDefine('EINVAL') }}};
      }
    } catch (e) {
      if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return -e.errno;
    }
  },
});
