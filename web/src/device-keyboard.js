// The device's own keyboard (a phone's on-screen keyboard, an input method, voice typing): every
// character it types into the terminal's text field is the page's to send to the game, as a
// terminal would send the same keys. Keys of a hardware keyboard stay with xterm.js.
//
// xterm.js 6.0.0 reads such input by diffing its text field on timers, which loses and repeats
// keys when a keyboard composes, deletes or replaces (its CompositionHelper; xterm.js #3600,
// #4173, #4447, #5438). Here the page keeps the field and reads every change of it:
// - the field holds a placeholder before the cursor, so that a keyboard's Backspace always has
//   something to delete (a keyboard of Android's AOSP family deletes through the field, and on
//   an empty one nothing happens at all); a deletion of it is one DEL, and it is put back;
// - after the placeholder, the line the game holds at a prompt that reads one (the typed
//   number), so that a keyboard revising or taking up again what it typed (dictation, a
//   recomposition on Backspace) edits that text: each change of the field is sent as the bytes
//   that make it (a DEL for each character it takes from the end back to where the old and new
//   text part, then the new characters); at a prompt that reads single keys, nothing after the
//   placeholder once a change is done: a key the game has acted on cannot be revised;
// - a composition's new characters go to the game as they appear, a deletion in it as DEL; only
//   a reading (an input method's kana, Hangul or pinyin-to-character preedit, not yet the text)
//   waits for its commit;
// - spaces a keyboard adds on its own (after a picked suggestion, before a glided word) are
//   dropped: a space that comes in one insertion with other text, or in the same press of the
//   keyboard as new text. Every prompt the game has reads numbers or single keys;
// - composition events, and the keys that say only "composing" (keyCode 229), never reach
//   xterm.js; a hardware key (or a key an on-screen keyboard sends as one) that comes down while
//   a composing key's text is still on its way waits for that text, so that keys reach the game
//   in the order they were pressed.

/** @typedef {import('@xterm/xterm').Terminal} Terminal */

const kDel = '\x7f';
// A space: keyboards take it as the end of a word, never as part of the word they edit.
const kPlaceholder = ' ';
// What a keyboard's keys send that a terminal's would not: its line breaks are Enter.
const toTerminal = (/** @type {string} */ text) => text.replace(/\r\n|\r|\n/g, '\r');

// The bytes that turn `before` into `after` at a prompt: a DEL for each character of `before`
// past what the two share at their start, then the rest of `after`.
function change(/** @type {string} */ before, /** @type {string} */ after) {
  const old = [...before];
  const now = [...after];
  let shared = 0;
  while (shared < old.length && shared < now.length && old[shared] === now[shared]) ++shared;
  return {shared, deleted: old.length - shared, added: now.slice(shared).join('')};
}

// An input method's own key, whose effect comes as composition or input events.
const isComposingKey = (/** @type {KeyboardEvent} */ event) =>
  event.keyCode === 229 || event.key === 'Process';
// Keys that change nothing by themselves (a dead key begins a composition).
const kQuietKeys = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'Dead']);
// A composition with any of these is an input method's reading or its candidate, not yet the
// text: Hangul jamo and syllables, CJK punctuation, kana, bopomofo, ideographs, full-width forms.
const kReading = /[\u1100-\u11ff\u2e80-\u9fff\ua960-\ua97f\uac00-\ud7ff\uf900-\ufaff\ufe30-\ufe4f\uff00-\uffef]/;

// `text` without the spaces at its ends when the keyboard typed it together with other text
// (`typed`): those are the keyboard's own.
const withoutAddedSpaces = (/** @type {string} */ text, /** @type {string} */ typed) =>
  ([...typed].length > 1 && /\S/.test(typed) ? text.replace(/^ +| +$/g, '') : text);

/**
 * Takes the device keyboard's input for `term`. `readsLine` says whether the game waits at a
 * prompt that reads a line. Returns `type`, which the key pad types through: after what is
 * still composing, in a task of its own.
 * @param {Terminal} term
 * @param {{readsLine: () => boolean}} options
 */
export function attachDeviceKeyboard(term, {readsLine}) {
  const textarea = /** @type {HTMLTextAreaElement} */ (term.textarea);
  const element = /** @type {HTMLElement} */ (term.element);
  let kept = '';  // the line the game holds from what was typed, at a prompt that reads one
  let written = '';  // the field as the page last set or read it
  let acted = 0;  // how many of its characters the game has acted on as single keys
  let composing = false;  // a composition is open in the field
  let away = false;  // the field has lost the focus: xterm.js empties it
  /** @type {KeyboardEvent | null} */
  let key = null;  // a hardware key xterm.js handles, until its own input has come
  let keyPressed = false;  // its keypress came: its text follows
  let keyTyped = false;  // xterm.js sent something for it
  let composingKeyDown = false;  // a composing key came down, and not yet its text or key-up
  let inPress = false;  // a composing key is down: its press lasts until a key goes up
  let pressAdded = false;  // that key's press has typed something
  let heldSpace = false;  // a space it typed, sent unless the press types more
  let pressCommitted = false;  // that key's press ended a composition
  /** @type {KeyboardEvent[]} */
  const waiting = [];  // hardware keys held until that composing key's text has come
  const replayed = new WeakSet();
  /** @type {string[]} */
  const later = [];  // the pad's keys, each for a task of its own
  let sending = false;
  let sends = 0;  // how many times the page has sent anything

  // The game's line once it has `bytes`.
  function follow(/** @type {string} */ bytes) {
    if (bytes.startsWith('\x1b')) return;  // a key with no character: the line is as it was
    for (const char of bytes) {
      if (char === kDel) kept = [...kept].slice(0, -1).join('');
      else if (char === '\r') kept = '';
      else kept += char;
    }
  }

  // What the game has acted on as single keys is no longer part of a line.
  const followSent = (/** @type {string} */ bytes) => {
    follow(bytes);
    if (!readsLine()) kept = '';
  };

  const send = (/** @type {string} */ bytes) => {
    if (bytes === '') return;
    followSent(bytes);
    ++sends;
    sending = true;
    try {
      term.input(bytes, true);
    } finally {
      sending = false;
    }
  };
  // xterm.js's own: a hardware key, a paste, a pad's tap.
  term.onData((data) => {
    if (sending) return;
    followSent(data);
    if (key) keyTyped = true;  // its key-up puts the field right
    else queueMicrotask(settle);  // after xterm.js's own handling, which may empty the field
  });

  // The field as it is to be between changes: the placeholder, then the line kept.
  function settle() {
    if (composing || away) return;
    if (!readsLine()) kept = '';
    const value = kPlaceholder + kept;
    if (textarea.value !== value) textarea.value = value;  // this ends a composition, with no event
    if (textarea.selectionStart !== value.length || textarea.selectionEnd !== value.length) {
      textarea.setSelectionRange(value.length, value.length);
    }
    written = value;
    acted = 0;
  }

  // Sends what the field's last change made of it; `typed` is what the keyboard typed in it.
  function take(/** @type {string} */ typed) {
    const value = textarea.value;
    const {shared, deleted, added} = change(written, value);
    written = value;
    let text = withoutAddedSpaces(toTerminal(added), typed);
    if (text === ' ' && inPress) {
      // Sent when the press ends, if it types nothing else; at a prompt that reads a number,
      // not after a composition it ends (a picked suggestion and its space).
      heldSpace = !pressAdded && !(pressCommitted && readsLine());
      text = '';
    } else if (text !== '' && inPress) {
      pressAdded = true;
      heldSpace = false;
    }
    // At a prompt that reads single keys the game acts on what it gets: a keyboard's later
    // replacement of it (an autocorrection, a suggestion for the word) is not the player's.
    // Deleting it is: a Backspace.
    const atKeys = !readsLine();
    if (deleted > 0 && text !== '' && (atKeys || shared < acted)) return;
    send(kDel.repeat(deleted) + text);
    if (atKeys) acted = [...value].length;
  }

  // What is composing is taken as it is: the field then becomes the page's again.
  function commit() {
    if (composing) {
      composing = false;
      take('');
    }
    settle();
  }

  // The end of a composing key's press: a space it typed alone is the player's.
  function endPress() {
    if (heldSpace) send(' ');
    heldSpace = false;
    inPress = false;
    pressAdded = false;
    pressCommitted = false;
    release();
  }

  // The hardware keys held for a composing key go to xterm.js now, in order.
  function release() {
    composingKeyDown = false;
    while (waiting.length > 0) {
      const original = /** @type {KeyboardEvent} */ (waiting.shift());
      commit();
      const copy = new KeyboardEvent('keydown', {
        key: original.key, code: original.code, location: original.location, repeat: original.repeat,
        ctrlKey: original.ctrlKey, shiftKey: original.shiftKey, altKey: original.altKey,
        metaKey: original.metaKey, bubbles: true, cancelable: true, composed: true,
      });
      for (const name of ['keyCode', 'which', 'charCode']) {
        Object.defineProperty(copy, name, {value: original[/** @type {'keyCode'} */ (name)]});
      }
      replayed.add(copy);
      textarea.dispatchEvent(copy);
    }
  }

  /** @param {string} type @param {(event: any) => void} handle */
  const listen = (type, handle) => {
    // On the terminal's element, capturing: before xterm.js's own handlers on the field.
    element.addEventListener(type, (event) => {
      if (event.target === textarea) handle(event);
    }, true);
  };

  listen('keydown', (/** @type {KeyboardEvent} */ event) => {
    if (replayed.has(event)) return;
    if (isComposingKey(event)) {
      if (inPress) endPress();  // an earlier composing key is done
      composingKeyDown = true;
      inPress = true;
      event.stopPropagation();
      return;
    }
    if (kQuietKeys.has(event.key)) return;
    if (composingKeyDown) {
      event.stopPropagation();
      event.preventDefault();
      waiting.push(event);
      return;
    }
    commit();
    key = event;
    keyPressed = false;
    keyTyped = false;
  });
  // Firefox sends a character beyond the BMP (an emoji) as one keydown and then a keypress and a
  // beforeinput for each of its two UTF-16 units: xterm.js would type each half on its own (a
  // replacement character each), and the second, no longer after its key, would be sent once
  // more. The pair is sent here as the one character, and neither half goes further.
  let highSurrogate = '';
  listen('keypress', (/** @type {KeyboardEvent} */ event) => {
    const unit = String.fromCharCode(event.charCode);
    if (/[\uD800-\uDBFF]/.test(unit)) {
      highSurrogate = unit;
      event.stopPropagation();
    } else if (/[\uDC00-\uDFFF]/.test(unit) && highSurrogate) {
      event.stopPropagation();
      send(highSurrogate + unit);
      highSurrogate = '';
    } else {
      highSurrogate = '';
      if (key) keyPressed = true;
    }
  });
  // A key going up ends a composing key's press, whatever its keyCode (an input method's
  // key-up can carry the key's own); held keys never wait longer.
  listen('keyup', (/** @type {KeyboardEvent} */ event) => {
    if (key && !isComposingKey(event) && event.code === key.code) key = null;
    endPress();
    settle();
  });

  /** @type {string} */
  let compositionText = '';
  listen('compositionstart', (/** @type {CompositionEvent} */ event) => {
    event.stopPropagation();
    composing = true;
    compositionText = '';
  });
  listen('compositionupdate', (/** @type {CompositionEvent} */ event) => {
    event.stopPropagation();
    compositionText = event.data;
  });
  listen('compositionend', (/** @type {CompositionEvent} */ event) => {
    event.stopPropagation();
    if (!composing) return;  // the page had already taken it
    composing = false;
    if (inPress) pressCommitted = true;
    take(event.data || '');
    settle();
    if (composingKeyDown) release();  // its text has come
  });

  let owned = false;  // the change about to be made is that of a key xterm.js has sent
  listen('beforeinput', (/** @type {InputEvent} */ event) => {
    owned = false;
    const type = event.inputType;
    if (/^[\uD800-\uDFFF]$/.test(event.data || '')) {  // half of a pair, sent at its keypress
      event.preventDefault();
      return;
    }
    const insert = /^insert(Text|ReplacementText|LineBreak|Paragraph)$/.test(type);
    if (!insert && !type.startsWith('delete')) return;
    const ownKey = key !== null &&
        (insert ? keyPressed : (key.key === 'Backspace' || key.key === 'Delete'));
    if (ownKey) {
      key = null;
      // xterm.js typed it, and the line follows its bytes; the field takes its text, as
      // xterm.js's screen-reader mode wants (a screen reader echoes it), until the key goes up.
      owned = keyTyped;
    }
  });
  listen('input', (/** @type {InputEvent} */ event) => {
    if (away) return;
    if (owned) {
      owned = false;
      written = textarea.value;
      return;
    }
    if (/^insertFrom(Paste|Drop|Yank)/.test(event.inputType)) {  // a paste, a drop: xterm.js's
      written = textarea.value;
      settle();
      return;
    }
    if (composing && kReading.test(compositionText)) return;  // not yet the text
    take(event.data || '');
    if (!composing) {
      settle();
      if (composingKeyDown) release();  // its text has come
    }
  });

  // The keyboard put away, or the player gone to the pad: what was composing is typed, and the
  // field, which xterm.js empties, is put back when the focus comes back.
  listen('blur', () => {
    commit();
    release();
    key = null;
    away = true;
  });
  listen('focus', () => {
    away = false;
    composing = false;
    settle();
  });

  // The key pad's keys: after what is composing, each in a task of its own when that sent
  // anything (two keys in one task would reach the game in one read).
  function flushLater() {
    const bytes = later.shift();
    if (bytes === undefined) return;
    term.input(bytes, true);
    if (later.length > 0) setTimeout(flushLater);
  }
  function type(/** @type {string} */ bytes) {
    const before = sends;
    commit();
    if (bytes === '') return;
    later.push(bytes);
    if (later.length > 1) return;  // one is already waiting for its task
    if (sends !== before) setTimeout(flushLater);
    else flushLater();
  }
  settle();
  return {type, commit};
}
