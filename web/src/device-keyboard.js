// Text from the device's own keyboard (a phone's, voice typing) that xterm.js would drop: the
// terminal's text field is where such a keyboard types.

/** @typedef {import('@xterm/xterm').Terminal} Terminal */

// Text that reaches the terminal's text field without a key that typed it, xterm.js drops
// while its screen-reader mode is on: text inserted with no key event (some phone keyboards,
// voice typing); and text after a key that says only "composing" (keyCode 229, as Android's
// keyboards send), which xterm.js types only if the text is in the field before its next
// timer runs. Such text is typed here, and such keys are kept from xterm.js, so that each
// character arrives once. Compositions xterm.js types itself, when they end.
export function attachDeviceKeyboard(/** @type {Terminal} */ term) {
  const textarea = /** @type {HTMLTextAreaElement} */ (term.textarea);
  let keyDown = false;  // a key's keydown came, and not yet the input it causes
  let typedSinceKey = false;
  let composing = false;
  term.onData(() => { typedSinceKey = true; });
  // On the terminal's element, capturing: before xterm.js's own handler on the field.
  term.element?.addEventListener('keydown', (event) => {
    if (event.target !== textarea) return;
    if (event.keyCode === 229 && !composing && !event.isComposing) {
      event.stopPropagation();
      keyDown = false;
      return;
    }
    keyDown = true;
    typedSinceKey = false;
  }, true);
  // Firefox sends a character beyond the BMP (an emoji) as one keydown and then a keypress and
  // an input event for each of its two UTF-16 units. Each half would reach the game on its own
  // (as a replacement character), and the second input, no longer after a key, once more: the
  // pair is typed here as the one character, and neither half's events go further.
  let highSurrogate = '';
  term.element?.addEventListener('keypress', (event) => {
    if (event.target !== textarea) return;
    const unit = String.fromCharCode(event.charCode);
    if (/[\uD800-\uDBFF]/.test(unit)) {
      highSurrogate = unit;
      event.stopPropagation();
    } else if (/[\uDC00-\uDFFF]/.test(unit) && highSurrogate) {
      event.stopPropagation();
      term.input(highSurrogate + unit, true);
      highSurrogate = '';
    } else {
      highSurrogate = '';
    }
  }, true);
  textarea.addEventListener('keyup', () => { keyDown = false; }, true);
  textarea.addEventListener('compositionstart', () => { composing = true; });
  textarea.addEventListener('compositionend', () => { composing = false; });
  textarea.addEventListener('input', (/** @type {Event} */ plain) => {
    const event = /** @type {InputEvent} */ (plain);
    if (/^[\uD800-\uDFFF]$/.test(event.data || '')) return;  // half of a pair: typed above
    const typedByKey = keyDown && typedSinceKey;
    keyDown = false;
    if (typedByKey || composing || event.isComposing) return;
    if (event.inputType === 'insertText' && event.data) {
      term.input(event.data, true);
    } else if (event.inputType === 'deleteContentBackward') {
      term.input('\x7f', true);
    } else if (event.inputType === 'insertLineBreak') {
      term.input('\r', true);
    }
  });
}
