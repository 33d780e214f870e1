// The device's own keyboard (a phone's on-screen keyboard, an input method, voice typing): every
// character it types into the terminal's text field is the page's to send to the game, as a
// terminal would send the same keys. Keys of a hardware keyboard stay with xterm.js.
//
// xterm.js 6.0.0 reads such input by diffing its text field on timers, which loses and repeats
// keys when a keyboard composes, deletes or replaces (its CompositionHelper; xterm.js #3600,
// #4173, #4447, #5438). Here the field's events carry the input instead:
// - composition events, and the keyboard's keys that say only "composing" (keyCode 229), never
//   reach xterm.js; a composition is sent once, when it ends, as the end's data says;
// - text, line breaks, deletions and replacements arrive as `beforeinput`: each is sent as the
//   bytes of what it changes (DEL for each character it deletes, CR for a line break) and kept
//   out of the field;
// - the field holds nothing the player typed on this keyboard but the open composition, so that
//   the keyboard never takes up earlier commands as the word it is editing;
// - a hardware key (or a key an on-screen keyboard sends as one) during a composition sends the
//   composition first; one that comes down while a composing key's text is still on its way
//   waits for that text, so that keys reach the game in the order they were pressed.

/** @typedef {import('@xterm/xterm').Terminal} Terminal */

const kDel = '\x7f';
// What a keyboard's keys send that a terminal's would not: its line breaks are Enter.
const toTerminal = (/** @type {string} */ text) => text.replace(/\r\n|\r|\n/g, '\r');
const length = (/** @type {string} */ text) => [...text].length;

// The bytes that turn `before` into `after` at a prompt: a DEL for each character of `before`
// past what the two share at their start, then the rest of `after`.
function change(/** @type {string} */ before, /** @type {string} */ after) {
  const old = [...before];
  const now = [...after];
  let shared = 0;
  while (shared < old.length && shared < now.length && old[shared] === now[shared]) ++shared;
  return kDel.repeat(old.length - shared) + now.slice(shared).join('');
}

// An input method's own key, whose effect comes as composition or input events.
const isComposingKey = (/** @type {KeyboardEvent} */ event) =>
  event.keyCode === 229 || event.key === 'Process';
// Keys that change nothing by themselves (a dead key begins a composition).
const kQuietKeys = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'Dead']);

// The text a deletion of `type` takes with nothing selected, from the field's text before and
// after the cursor.
function deletedText(/** @type {string} */ type, /** @type {string} */ before, /** @type {string} */ after) {
  switch (type) {
    case 'deleteContentBackward': return [...before].slice(-1).join('');
    case 'deleteContentForward': return [...after].slice(0, 1).join('');
    case 'deleteWordBackward': return before.match(/\S*\s*$/)?.[0] || '';
    case 'deleteWordForward': return after.match(/^\s*\S*/)?.[0] || '';
    case 'deleteSoftLineBackward': case 'deleteHardLineBackward': return before;
    case 'deleteSoftLineForward': case 'deleteHardLineForward': return after;
    case 'deleteEntireSoftLine': return before + after;
    default: return '';  // a cut or a drag takes only what is selected
  }
}

// The DELs for a deletion of `type` of the field's `value` from `from` to `to`: one for each
// character it takes; Backspace on an empty field is still one, as a terminal's.
function deletion(/** @type {string} */ type, /** @type {string} */ value, /** @type {number} */ from,
                  /** @type {number} */ to) {
  const taken = from < to ? value.slice(from, to) : deletedText(type, value.slice(0, from), value.slice(to));
  const backward = from === to && type.endsWith('Backward');
  return kDel.repeat(Math.max(backward ? 1 : 0, length(taken)));
}

/**
 * Takes the device keyboard's input for `term`. Returns `commit`, which sends what is still
 * composing, for the key pad to call before it types (and when the keyboard goes away).
 * @param {Terminal} term
 */
export function attachDeviceKeyboard(term) {
  const textarea = /** @type {HTMLTextAreaElement} */ (term.textarea);
  const element = /** @type {HTMLElement} */ (term.element);
  /** @type {{text: string, replaced: string} | null} */
  let composition = null;  // the open composition, and the field's text it took over
  /** @type {KeyboardEvent | null} */
  let key = null;  // a hardware key xterm.js handles, until its own input has come
  let keyPressed = false;  // its keypress came: its text follows
  let keyTyped = false;  // xterm.js sent something for it
  let composingKeyDown = false;  // a composing key came down, and not yet its input or key-up
  /** @type {KeyboardEvent[]} */
  const waiting = [];  // hardware keys held until that composing key's input has come
  const replayed = new WeakSet();
  let sending = false;

  const send = (/** @type {string} */ bytes) => {
    if (bytes === '') return;
    sending = true;
    try {
      term.input(bytes, true);
    } finally {
      sending = false;
    }
  };
  term.onData(() => { if (key && !sending) keyTyped = true; });
  // Emptying the field also ends the browser's composition, with no event.
  const empty = () => { textarea.value = ''; };

  function commit() {
    if (composition === null) return;
    const {text, replaced} = composition;
    composition = null;
    send(change(replaced, toTerminal(text)));
    empty();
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
      release();  // an earlier composing key is done
      composingKeyDown = true;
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
    release();
  });

  listen('compositionstart', (/** @type {CompositionEvent} */ event) => {
    event.stopPropagation();
    commit();
    composition = {text: '', replaced: event.data || ''};
  });
  listen('compositionupdate', (/** @type {CompositionEvent} */ event) => {
    event.stopPropagation();
    if (composition) composition.text = event.data;
  });
  listen('compositionend', (/** @type {CompositionEvent} */ event) => {
    event.stopPropagation();
    if (composition) composition.text = event.data;
    commit();
    release();
  });

  let owned = false;  // the page sent an input the browser makes all the same: emptied after
  listen('beforeinput', (/** @type {InputEvent} */ event) => {
    const type = event.inputType;
    if (/Composition/.test(type)) return;
    if (/^[\uD800-\uDFFF]$/.test(event.data || '')) {  // half of a pair, sent at its keypress
      event.preventDefault();
      return;
    }
    const insert = /^insert(Text|ReplacementText|LineBreak|Paragraph)$/.test(type);
    if (!insert && !type.startsWith('delete')) return;  // a paste, a drop: xterm.js's
    const ownKey = key !== null &&
        (insert ? keyPressed : (key.key === 'Backspace' || key.key === 'Delete'));
    if (ownKey) {
      key = null;
      if (keyTyped) return;  // xterm.js typed it; the field keeps it, as it always has
    }
    event.preventDefault();
    const {value, selectionStart: from, selectionEnd: to} = textarea;
    if (insert) {
      // What is selected is replaced: deleted first.
      const text = type === 'insertText' || type === 'insertReplacementText' ?
          (event.data ?? event.dataTransfer?.getData('text/plain') ?? '') : '\r';
      send(kDel.repeat(length(value.slice(from, to))) + toTerminal(text));
    } else {
      send(deletion(type, value, from, to));
    }
    owned = !event.cancelable;
    empty();
    release();
  });
  listen('input', () => {
    if (owned) empty();
    owned = false;
  });

  // The keyboard put away, or the player gone to the pad: what was composing is typed.
  listen('blur', () => {
    commit();
    release();
    key = null;
  });
  return {commit};
}
