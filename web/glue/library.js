// The program's terminal requests (ioctl) as the page's terminal answers them. Emscripten's own
// answer fills in no window size (curses would then take 80 x 24 and the game refuse to start),
// no terminal settings (curses would then take 7-bit characters and strip the eighth bit of
// every typed byte) and does not know the request to drop typed-ahead input (flushinp would
// keep every key).
mergeInto(LibraryManager.library, {
  // The settings of the page's terminal as a program finds them on a UTF-8 terminal window:
  // 8-bit characters (CS8, CREAD), 38400 baud, the usual line discipline and control keys. What
  // the program sets (curses saves and restores modes) is kept and answered back. The page's
  // terminal passes every key through whatever the settings say, as curses' raw mode does.
  // The layout is emscripten's struct termios: c_iflag, c_oflag, c_cflag, c_lflag (32 bits
  // each), c_line, c_cc[32], then the input and output speeds at offsets 52 and 56.
  $quentharTermios: {
    size: 60,
    initial: function() {
      var settings = new Uint8Array(60);
      var words = new DataView(settings.buffer);
      var B38400 = 15;
      words.setUint32(0, 0x100 /* ICRNL */ | 0x400 /* IXON */ | 0x4000 /* IUTF8 */, true);
      words.setUint32(4, 0x1 /* OPOST */ | 0x4 /* ONLCR */, true);
      words.setUint32(8, B38400 | 0x30 /* CS8 */ | 0x80 /* CREAD */, true);
      words.setUint32(12, 0x1 /* ISIG */ | 0x2 /* ICANON */ | 0x8 /* ECHO */ | 0x10 /* ECHOE */ |
                          0x20 /* ECHOK */ | 0x200 /* ECHOCTL */ | 0x800 /* ECHOKE */ |
                          0x8000 /* IEXTEN */, true);
      // VINTR ^C, VQUIT ^\, VERASE DEL, VKILL ^U, VEOF ^D, VTIME 0, VMIN 1, VSWTC, VSTART ^Q,
      // VSTOP ^S, VSUSP ^Z, VEOL, VREPRINT ^R, VDISCARD ^O, VWERASE ^W, VLNEXT ^V, VEOL2.
      settings.set([3, 28, 127, 21, 4, 0, 1, 0, 17, 19, 26, 0, 18, 15, 23, 22, 0], 17);
      words.setUint32(52, 38400, true);
      words.setUint32(56, 38400, true);
      return settings;
    },
  },
  __syscall_ioctl__deps: ['$SYSCALLS', '$FS', '$quentharTermios'],
  __syscall_ioctl: function(fd, op, varargs) {
    SYSCALLS.varargs = varargs;
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      if (!stream.tty) return -{{{ cDefine('ENOTTY') }}};
      var tty = stream.tty;
      switch (op) {
        case {{{ cDefine('TCGETS') }}}: {
          var settings = SYSCALLS.get();
          // Emscripten's own answer: success, nothing filled in.
          if (Module.quentharBoard.termiosQuirk) return 0;
          tty.quentharTermios = tty.quentharTermios || quentharTermios.initial();
          HEAPU8.set(tty.quentharTermios, settings);
          return 0;
        }
        case {{{ cDefine('TCSETSF') }}}:  // set once output is out, and drop typed-ahead input
          Module.quentharInput.drop();
          // fall through
        case {{{ cDefine('TCSETS') }}}:
        case {{{ cDefine('TCSETSW') }}}: {
          var given = SYSCALLS.get();
          tty.quentharTermios = HEAPU8.slice(given, given + quentharTermios.size);
          return 0;
        }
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
