// Phone keyboards, as Android's keyboards are publicly reported to type into xterm.js's text
// field, replayed through chromium's own input-method path (the DevTools protocol's
// Input.imeSetComposition, Input.insertText and key events with keyCode 229) on an emulated
// phone. Each pattern plays the same game, on the device keyboard alone and mixed with the key
// pad, and every byte reaching the game's input queue is checked against what was meant, step by
// step. The reports: xterm.js issues #3600, #4173, #4447 and #5438; each pattern names the one it
// was modelled on, paired from summaries of them (docs/browser.md, "Phone keyboards").
import {check, kTimeout} from '../harness.mjs';
import {recordInput} from './keyboard.mjs';

// The devices a pattern is played on, as chromium emulates them: touch, a coarse pointer,
// Android's user agent; each in portrait.
const kDevices = {
  // A 412 x 915 phone.
  phone: {
    viewport: {width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true,
               isLandscape: false},
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) ' +
               'Chrome/156.0.0.0 Mobile Safari/537.36',
  },
  // An Android tablet: the pad shows in full below the board, where a Bluetooth keyboard types
  // with no on-screen keyboard raised.
  tablet: {
    viewport: {width: 800, height: 1280, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
               isLandscape: false},
    userAgent: 'Mozilla/5.0 (Linux; Android 14; SM-X710) AppleWebKit/537.36 (KHTML, like Gecko) ' +
               'Chrome/156.0.0.0 Safari/537.36',
  },
};
const kQuery = 'intro&popup-ms=300&notice-ms=300';
const kMenu = [[0, 27, '[Welcome to Sol]'], [14, 27, 'Q']];
const kEnter = '\r';
const kBackspace = '\x7f';  // DEL, what a terminal's Backspace sends

// The game's steps: the introduction, M and back, B with lots 3 and 4, S with bay 1 and Enter,
// T with 3, Backspace, 2 and Enter, a key, then T with 1, 0, Backspace three times (the last on
// the empty line), 1 and Enter. Each is one key and what the screen shows once
// the game has it.
const kSteps = [
  [' ', [20, 25, 'Press any key to start']],
  [' ', ...kMenu],
  ['m', [20, 27, 'Press any key']],
  [' ', ...kMenu],
  ['b', [17, 17, 'Select lot to purchase by number: ']],
  ['3', ...kMenu, [23, 66, 'Bays: 1 / 20']],
  ['b', [17, 17, 'Select lot to purchase by number: ']],
  ['4', ...kMenu, [23, 66, 'Bays: 2 / 20']],
  ['s', [20, 17, 'Select cargo bay to sell: ']],
  ['1', [20, 43, '1']],
  [kEnter, ...kMenu, [23, 66, 'Bays: 1 / 20']],
  ['t', [17, 20, 'Select target star system by number: ']],
  ['3', [17, 57, '3']],
  [kBackspace, [17, 57, ' ']],
  ['2', [17, 57, '2']],
  [kEnter, [0, 26, 'Arrival Report - Alpha Centauri']],
  [' ', [0, 27, '[Welcome to Alpha Centauri]']],
  ['t', [17, 20, 'Select target star system by number: ']],
  ['1', [17, 57, '1']],
  ['0', [17, 57, '10']],
  [kBackspace, [17, 57, '1 ']],
  [kBackspace, [17, 57, '  ']],
  [kBackspace, [17, 57, '  ']],  // on the empty line: the game ignores it, as in a terminal
  ['1', [17, 57, '1 ']],
  [kEnter, [0, 26, 'Arrival Report - Lalande 21185']],
].map(([key, ...screen]) => ({key, screen}));

const isLetter = (key) => /^[a-z]$/.test(key);
const isText = (key) => key !== kEnter && key !== kBackspace;
const show = (text) => JSON.stringify(text).replaceAll('\x7f', '⌫').replaceAll('\\r', '⏎');

// Key events as chromium receives them from a keyboard's key: a hardware key, or a key an
// on-screen keyboard sends as one (Enter, Backspace on an empty field, Samsung's Space).
function keyEvent(key) {
  if (key === kEnter) return {key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, text: '\r'};
  if (key === kBackspace) return {key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8};
  if (key === ' ') return {key: ' ', code: 'Space', windowsVirtualKeyCode: 32, text: ' '};
  const code = isLetter(key) ? `Key${key.toUpperCase()}` : `Digit${key}`;
  return {key, code, windowsVirtualKeyCode: key.toUpperCase().charCodeAt(0), text: key};
}
// The key an input method sends while it handles a key itself: "composing", keyCode 229.
const kComposingKey = {key: 'Unidentified', code: '', windowsVirtualKeyCode: 229};

// An on-screen keyboard on the terminal's text field, through chromium's input-method path. As
// a real one, it reads the field (the text before the cursor, whether its composition is still
// there) before it acts. `word` is its open composition.
class Keyboard {
  constructor(t, cdp) {
    this.t = t;
    this.cdp = cdp;
    this.word = '';
    this.reading = '';  // an input method's reading, open: what it commits
  }

  send(method, params) { return this.cdp.send(method, params); }

  // The composing key around an action of the keyboard's own, as chromium on Android sends it.
  async composing(action) {
    await this.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', ...kComposingKey});
    await action();
    await this.send('Input.dispatchKeyEvent', {type: 'keyUp', ...kComposingKey});
  }

  keyDown(key) {
    const event = keyEvent(key);
    return this.send('Input.dispatchKeyEvent', {type: event.text ? 'keyDown' : 'rawKeyDown', ...event,
                                                unmodifiedText: event.text});
  }

  keyUp(key) {
    const {text, ...event} = keyEvent(key);
    return this.send('Input.dispatchKeyEvent', {type: 'keyUp', ...event});
  }

  async press(key) {
    await this.keyDown(key);
    await this.keyUp(key);
  }

  // Sends input events back to back, as a keyboard's one burst of input: none waits for the
  // page to handle the one before. Each is [method, params].
  burst(events) {
    return Promise.all(events.map(([method, params]) => this.send(method, params)));
  }

  // The composition becomes `text`; with `replace`, over that stretch of the field's text.
  compose(text, replace = {}) {
    return this.send('Input.imeSetComposition', {text, selectionStart: text.length,
                                                 selectionEnd: text.length, ...replace});
  }

  // Commits the composition as `text`, or inserts `text` where none is open.
  insert(text) { return this.send('Input.insertText', {text}); }

  // The field as the keyboard sees it.
  field() {
    return this.t.page.evaluate(() => {
      const field = window.quentharTerminal.textarea;
      return {value: field.value, start: field.selectionStart, end: field.selectionEnd};
    });
  }

  async textBeforeCursor() {
    const {value, start} = await this.field();
    return value.slice(0, start);
  }

  // Whether the keyboard's composition is still in the field: the page may have ended it, and
  // a keyboard then drops it (Android tells it the field changed).
  async stillComposing() {
    if (this.word === '' || !(await this.field()).value.includes(this.word)) this.word = '';
    return this.word !== '';
  }

  // The open composition gains `text`, or a new one starts with it.
  async extend(text) {
    await this.stillComposing();
    this.word += text;
    await this.composing(() => this.compose(this.word));
  }

  // Commits the open composition, if the field still has it. Returns it.
  async commitWord() {
    if (!(await this.stillComposing())) return '';
    const word = this.word;
    this.word = '';
    await this.composing(() => this.insert(word));
    return word;
  }

  // Backspace as Gboard sends it: the character before the cursor deleted through the input
  // method, or, on an empty field, a Backspace key.
  async backspace() {
    const {start} = await this.field();
    if (start === 0) {
      await this.press(kBackspace);
    } else {
      await this.composing(() => this.compose('', {replacementStart: start - 1, replacementEnd: start}));
    }
  }

  // Backspace as AOSP's keyboards send it, deleteSurroundingText(1, 0): the character before the
  // cursor deleted through the field, and on an empty field nothing at all. `key`: inside the
  // composing key's press (Samsung's keyboard deletes with no key event).
  async deleteBefore(key = true) {
    const {start} = await this.field();
    const remove = () => (start > 0 ?
        this.compose('', {replacementStart: start - 1, replacementEnd: start}) : Promise.resolve());
    if (key) await this.composing(remove);
    else await remove();
  }

  // The player turns to the pad: a keyboard's composition is the page's to send (it has sent
  // its characters as they appeared); a reading still open is committed first by the input
  // method, as the player converts it.
  async leave() {
    this.word = '';
    this.said = this.record = null;  // its records go with it
    const reading = this.reading;
    this.reading = '';
    if (reading) await this.composing(() => this.insert(reading));
    return reading;
  }
}

// A key's own composing press around a keyboard's burst of input: none of it waits for the page.
const inPress = (events) => [['Input.dispatchKeyEvent', {type: 'rawKeyDown', ...kComposingKey}], ...events,
                             ['Input.dispatchKeyEvent', {type: 'keyUp', ...kComposingKey}]];
const insertEvent = (text) => ['Input.insertText', {text}];
const composeEvent = (text) => ['Input.imeSetComposition', {text, selectionStart: text.length, selectionEnd: text.length}];
// An input method's full-width reading of an ASCII character (a Japanese one's, before it
// converts it).
const fullWidth = (key) => String.fromCharCode(key.charCodeAt(0) + 0xfee0);

// The ways a keyboard types a character: composed and then committed, or committed as text with
// no composition; each inside the composing key's press.
const kCharacter = {
  composed: (kb, key) => kb.composing(async () => { await kb.compose(key); await kb.insert(key); }),
  committed: (kb, key) => kb.composing(() => kb.insert(key)),
};
// The ways it deletes the character before the cursor: through the input method (Gboard), or
// through the field, inside the composing key's press (AOSP) or with no key event (Samsung).
const kDeletion = {
  inputMethod: (kb) => kb.backspace(),
  field: (kb) => kb.deleteBefore(),
  fieldWithoutKey: (kb) => kb.deleteBefore(false),
};

// One key as a keyboard types it that sends Enter as a key, and `character` and `deletion` of
// the ways above.
async function typeKey(kb, key, character, deletion) {
  if (key === kEnter) await kb.press(key);
  else if (key === kBackspace) await deletion(kb);
  else await character(kb, key);
}

// A pattern that types every key of a group that way, each on its own.
const eachKey = (character, deletion) => async (kb, keys) => {
  for (const key of keys) await typeKey(kb, key, character, deletion);
  return keys.join('');
};

// The second round: keyboards as their published input logic (AOSP's LatinIME and its fork
// HeliBoard, Blink's input method controller), voice typing and CJK input methods behave, on
// the page's field. Each is played on the phone and the tablet.
const kNewPatterns = [
  {
    name: 'aosp_backspace',
    report: '#3600',
    about: "AOSP's keyboard: each character composed and committed, Backspace through the field (nothing on an empty one)",
    type: eachKey(kCharacter.composed, kDeletion.field),
  },
  {
    name: 'digits_as_text',
    report: '#3600',
    about: 'every character committed as text with no composition, Backspace through the field (nothing on an empty one)',
    type: eachKey(kCharacter.committed, kDeletion.field),
  },
  {
    name: 'samsung_deletion',
    report: '#3600',
    about: "Samsung's keyboard: Backspace deletes through the field with no key event at all",
    type: eachKey(kCharacter.composed, kDeletion.fieldWithoutKey),
  },
  {
    // Voice typing hears a number grow as it is said: the digit said first is committed, and
    // the next one revises it, over the stretch of the field where the first was committed (the
    // voice input's own record of it, not read from the field again).
    name: 'dictation_revises',
    report: '#3600',
    about: 'voice typing: a digit committed, then revised to the longer number as the next is said',
    type: async (kb, [key]) => {
      const said = kb.said;
      const {start} = await kb.field();
      kb.said = null;
      if (/^[0-9]$/.test(key) && said) {
        kb.said = {from: said.from, text: said.text + key};
        await kb.composing(() => kb.compose(kb.said.text, {replacementStart: said.from,
                                                           replacementEnd: said.from + said.text.length}));
        await kb.composing(() => kb.insert(kb.said.text));
        return key;
      }
      await typeKey(kb, key, kCharacter.committed, kDeletion.field);
      if (/^[0-9]$/.test(key)) kb.said = {from: start, text: key};
      return key;
    },
  },
  {
    // The keyboard keeps its own record of the word it committed (where it began, its text),
    // continued while the cursor stays where the keyboard left it; Backspace takes the word up
    // again one character shorter, over that stretch (LatinIME's recorrection).
    name: 'recomposition_after_commit',
    report: '#3600',
    about: 'Backspace after a commit: the committed word taken up again from the keyboard’s own record, one character shorter',
    type: async (kb, [key]) => {
      const {start} = await kb.field();
      const record = kb.record;
      if (record && start !== record.from + record.text.length) kb.record = null;  // moved by another
      if (key === kBackspace && kb.record?.text) {
        const {from, text} = kb.record;
        kb.record = {from, text: text.slice(0, -1)};
        await kb.composing(() => kb.compose(kb.record.text, {replacementStart: from, replacementEnd: from + text.length}));
        await kb.composing(() => kb.insert(kb.record.text));
      } else if (key === kBackspace) {
        await kb.deleteBefore();
      } else if (key === kEnter || key === ' ') {
        kb.record = null;
        if (key === kEnter) await kb.press(key);
        else await kb.composing(() => kb.insert(key));
      } else {
        await kb.composing(async () => { await kb.compose(key); await kb.insert(key); });
        kb.record = kb.record ? {from: kb.record.from, text: kb.record.text + key} : {from: start, text: key};
      }
      return key;
    },
  },
  {
    // A tablet's Bluetooth keyboard typing through the input method: each key composes, and
    // stays composing until the next; the rest is tapped on the full pad meanwhile.
    name: 'composition_then_pad',
    report: '#4447',
    about: "a Bluetooth keyboard through the input method: a letter still composing when a key is tapped on the pad",
    devices: ['tablet'],
    hardware: true,
    mixes: ['letters'],
    type: async (kb, [key]) => {
      await kb.extend(key);
      return key;
    },
  },
  {
    // Gboard with suggestions composes whole words: every key joins the word, digits too,
    // until Space or Enter commits it; Backspace deletes inside it.
    name: 'word_composition',
    report: '#5438',
    about: 'a keyboard that composes whole words: letters and digits join the word, Backspace deletes in it, Space and Enter commit it',
    type: async (kb, [key]) => {
      if (key === kBackspace && (await kb.stillComposing())) {
        kb.word = kb.word.slice(0, -1);
        await kb.composing(() => kb.compose(kb.word));
      } else if (key === kBackspace) {
        await kb.deleteBefore();
      } else if (key === kEnter) {
        await kb.commitWord();
        await kb.press(key);
      } else if (key === ' ') {
        const word = (await kb.stillComposing()) ? kb.word : '';
        kb.word = '';
        await kb.burst(inPress([...(word ? [insertEvent(word)] : []), insertEvent(' ')]));
      } else {
        await kb.extend(key);
      }
      return key;
    },
  },
  {
    // A suggestion tapped for each word: Gboard commits it with a space of its own; AOSP's
    // keyboard keeps a "phantom" space that it types before the next character.
    name: 'suggestion_spaces',
    report: '#5438',
    about: 'each letter or digit picked from the suggestions: committed with a space of the keyboard’s own, or with one before the next character',
    type: async (kb, [key]) => {
      if (key === kEnter) {
        kb.phantom = false;
        await kb.press(key);
      } else if (key === kBackspace) {
        kb.phantom = false;
        await kb.deleteBefore();
      } else if (key === ' ') {
        kb.phantom = false;
        await kb.composing(() => kb.insert(' '));
      } else if (isLetter(key)) {  // Gboard: the suggestion and a space
        await kb.composing(() => kb.compose(key));
        await kb.composing(() => kb.insert(`${key} `));
      } else {  // AOSP: the space it kept, then the digit, picked in turn
        const phantom = kb.phantom;
        kb.phantom = true;
        await kb.burst(inPress([...(phantom ? [insertEvent(' ')] : []), composeEvent(key)]));
        await kb.composing(() => kb.insert(key));
      }
      return key;
    },
  },
  {
    // Gesture typing: a glided word arrives whole as the composition, committed when the next
    // input comes; the keyboard types a space of its own before the next glided word or typed
    // digit, in the same press (LatinIME's phantom space after a gesture).
    name: 'glide_typing',
    report: '#5438',
    about: 'gesture typing: each letter glided as a word; the keyboard’s own space before what follows it',
    type: async (kb, [key]) => {
      const glided = (await kb.stillComposing()) ? kb.word : '';
      kb.word = '';
      const spaced = glided ? [insertEvent(glided), insertEvent(' ')] : [];
      if (isLetter(key)) {
        kb.word = key;
        await kb.burst(inPress([...spaced, composeEvent(key)]));
      } else if (/^[0-9]$/.test(key)) {
        await kb.burst(inPress([...spaced, composeEvent(key), insertEvent(key)]));
      } else {
        if (glided) await kb.composing(() => kb.insert(glided));
        await typeKey(kb, key, kCharacter.committed, kDeletion.field);
      }
      return key;
    },
  },
  {
    // A Japanese input method: a character shows as its full-width reading until it is
    // converted, and the conversion committed with the next key.
    name: 'cjk_reading',
    report: '#4447',
    about: 'a CJK input method: each character composed as its full-width reading, committed converted with the next key',
    type: async (kb, [key]) => {
      const reading = kb.reading;
      kb.reading = '';
      const commit = reading ? [insertEvent(reading)] : [];
      if (isText(key) && key !== ' ') {
        kb.reading = key;
        await kb.burst(inPress([...commit, composeEvent(fullWidth(key))]));
        return reading;
      }
      if (reading) await kb.burst(inPress(commit));
      await typeKey(kb, key, kCharacter.committed, kDeletion.field);
      return reading + key;
    },
  },
  {
    // A tablet: the digits on its Bluetooth keyboard (xterm.js's own keys), each Backspace on the
    // phone keyboard raised for it (the field loses the focus on the way, and xterm.js empties
    // it), then put away again.
    name: 'bluetooth_then_phone_keyboard',
    report: '#4447',
    about: 'a tablet: keys typed on a Bluetooth keyboard, each Backspace on the on-screen keyboard raised for it',
    devices: ['tablet'],
    hardware: true,
    type: async (kb, [key]) => {
      if (key !== kBackspace) {
        await kb.press(key);
        return key;
      }
      await tapPad(kb.t, 'Keyboard');
      await kb.deleteBefore();
      await tapPad(kb.t, 'Keyboard');
      return key;
    },
  },
];

// The patterns: how each keyboard types a group of keys (one key, or keys pressed together),
// and what a terminal would get from them at that moment (a composition still open is not typed
// yet). `together(a, b)`: b is pressed with a, in one group.
const kPatterns = [
  {
    name: 'gboard_each_letter',
    report: '#3600',
    about: 'Gboard: each character composed and committed, Enter as a key, Backspace through the input method',
    type: eachKey(kCharacter.composed, kDeletion.inputMethod),
  },
  {
    name: 'text_after_229',
    report: '#3600',
    about: 'a composing key (229), then the text inserted with no composition',
    type: eachKey(kCharacter.committed, kDeletion.inputMethod),
  },
  {
    // A command letter acts as it is typed: the keyboard's correction of it comes too late to
    // be the player's, and is not sent.
    name: 'autocorrect_word',
    report: '#3600',
    about: 'autocorrect: a letter composed as typed, committed "corrected" as its neighbour on the keyboard',
    type: async (kb, keys) => {
      const neighbour = {m: 'n', b: 'v', s: 'a', t: 'r'};
      for (const key of keys) {
        if (key === kEnter) {
          await kb.press(key);
        } else if (key === kBackspace) {
          await kb.backspace();
        } else if (isLetter(key)) {
          await kb.composing(() => kb.compose(key));
          await kb.composing(() => kb.insert(neighbour[key]));
        } else {
          await kb.composing(() => kb.insert(key));
        }
      }
      return keys.join('');
    },
  },
  {
    // Gboard takes up the word before the cursor again when Backspace follows it: the field's
    // text must be what the player is typing now, or its earlier commands become that word.
    name: 'backspace_recomposes_word',
    report: '#3600',
    about: 'Backspace takes up the word before the cursor again as a composition, and deletes from it',
    type: async (kb, keys) => {
      for (const key of keys) {
        const word = (await kb.textBeforeCursor()).match(/\S+$/)?.[0];
        if (key === kBackspace && !(await kb.stillComposing()) && word) {
          const {start} = await kb.field();
          kb.word = word.slice(0, -1);
          await kb.composing(() => kb.compose(kb.word, {replacementStart: start - word.length,
                                                        replacementEnd: start}));
        } else if (key === kBackspace) {
          await kb.backspace();
        } else if (kb.word && isText(key) && key !== ' ') {
          await kb.extend(key);
        } else {
          await kb.commitWord();
          if (key === kEnter) await kb.press(key);
          else if (key === ' ') await kb.composing(() => kb.insert(key));
          else await kb.composing(async () => { await kb.compose(key); await kb.insert(key); });
        }
      }
      return keys.join('');
    },
  },
  {
    // Keys sent down when touched and up when let go, as a physical keyboard's: the next key goes
    // down before the text of the one before it arrives.
    name: 'two_keys_at_once',
    report: '#4173',
    about: 'two keys at once: Enter or Backspace goes down before the text of the digit pressed first',
    together: (first, second) => !isLetter(first) && isText(first) && !isText(second),
    type: async (kb, keys) => {
      const [first, second] = keys;
      if (second === undefined) {
        if (isText(first)) await kb.composing(() => kb.insert(first));
        else await kb.press(first);
      } else {
        await kb.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', ...kComposingKey});
        await kb.keyDown(second);
        await kb.insert(first);
        await kb.send('Input.dispatchKeyEvent', {type: 'keyUp', ...kComposingKey});
        await kb.keyUp(second);
      }
      return keys.join('');
    },
  },
  {
    // Each key composes, and its composition is committed as the next key is pressed, in one
    // burst with that key's own input.
    name: 'overlapping_compositions',
    report: '#5438',
    about: "each key's composition is committed as the next key comes, together with that key's input",
    type: async (kb, [key]) => {
      await kb.stillComposing();
      const word = kb.word;
      kb.word = '';
      await kb.composing(async () => {
        if (word) await kb.insert(word);
        if (key === kEnter) {
          await kb.insert('\n');
        } else if (key === kBackspace) {
          const {start} = await kb.field();
          if (start === 0) await kb.press(key);
          else await kb.compose('', {replacementStart: start - 1, replacementEnd: start});
        } else if (key === ' ') {
          await kb.insert(' ');
        } else {
          kb.word = key;
          await kb.compose(key);
        }
      });
      return key;  // a composition's characters are sent as they appear
    },
  },
  {
    // Compositions committed faster than xterm.js's timer: the number and Enter, or 3,
    // Backspace, 2 and Enter, typed in one quick burst.
    name: 'fast_compositions',
    report: '#5438',
    about: 'each digit composed and committed, with the keys after it typed at once',
    together: (first, second) => !isLetter(first) && first !== ' ' && second !== ' ' && !isLetter(second),
    type: async (kb, keys) => {
      const events = keys.flatMap((key) => {
        if (isText(key)) {
          return [['Input.dispatchKeyEvent', {type: 'rawKeyDown', ...kComposingKey}],
                  ['Input.imeSetComposition', {text: key, selectionStart: 1, selectionEnd: 1}],
                  ['Input.insertText', {text: key}],
                  ['Input.dispatchKeyEvent', {type: 'keyUp', ...kComposingKey}]];
        }
        const {text, ...event} = keyEvent(key);
        return [['Input.dispatchKeyEvent', {type: text ? 'keyDown' : 'rawKeyDown', ...event, text, unmodifiedText: text}],
                ['Input.dispatchKeyEvent', {type: 'keyUp', ...event}]];
      });
      await kb.burst(events);
      return keys.join('');
    },
  },
  {
    // A keyboard that composes words: the letters stay composing until the word ends, and Space
    // commits the word and then types itself.
    name: 'word_until_space',
    report: '#5438',
    about: 'letters compose a word that Space commits, the space typed after the commit',
    type: async (kb, [key]) => {
      if (isLetter(key)) {
        await kb.extend(key);
        return key;
      }
      const word = (await kb.stillComposing()) ? kb.word : '';
      kb.word = '';
      if (key === kEnter || key === kBackspace) {
        if (word) await kb.composing(() => kb.insert(word));
        if (key === kEnter) await kb.press(key);
        else await kb.backspace();
      } else {
        // The word committed and the space typed in one burst.
        const down = ['Input.dispatchKeyEvent', {type: 'rawKeyDown', ...kComposingKey}];
        const up = ['Input.dispatchKeyEvent', {type: 'keyUp', ...kComposingKey}];
        await kb.burst([down, ...(word ? [['Input.insertText', {text: word}]] : []),
                        ['Input.insertText', {text: key}], up]);
      }
      return key;
    },
  },
  {
    // Samsung's keyboard sends Space and Enter as keys while the word is still composing, and
    // commits the word after them.
    name: 'space_during_composition',
    report: '#4173',
    about: "Space and Enter arrive as keys while a word is composing (Samsung's keyboard); the word is committed after",
    type: async (kb, [key]) => {
      if (isLetter(key)) {
        await kb.extend(key);
        return key;
      }
      if (key === ' ' || key === kEnter) {
        await kb.press(key);
        await kb.commitWord();
        return key;
      }
      await kb.commitWord();
      await typeKey(kb, key, kCharacter.committed, kDeletion.inputMethod);
      return key;
    },
  },
  {
    // Space after a word lets the keyboard correct it: it selects the word before the cursor,
    // deletes it and inserts the correction with the space.
    name: 'delete_selection_then_insert',
    report: '#3600',
    about: 'Space corrects the word before the cursor: the word selected, deleted, and inserted again corrected',
    type: async (kb, [key]) => {
      const corrections = {m: 'my', b: 'by', s: 'so', t: 'to'};
      const word = (await kb.textBeforeCursor()).match(/\S+$/)?.[0];
      if (key === ' ' && word) {
        const {start} = await kb.field();
        await kb.composing(() => kb.compose('', {replacementStart: start - word.length, replacementEnd: start}));
        await kb.composing(() => kb.insert(`${corrections[word] || word} `));
      } else {
        await typeKey(kb, key, kCharacter.committed, kDeletion.inputMethod);
      }
      return key;
    },
  },
  {
    // The player types the commands on the device keyboard, the rest on the pad: the letter is
    // still composing when the pad's keyboard key puts the keyboard away.
    name: 'pad_while_composing',
    report: '#4447',
    about: 'a letter still composing when the player turns to the pad, which types the rest',
    mixes: ['letters'],
    type: async (kb, [key]) => {
      await kb.extend(key);
      return key;
    },
  },
  ...kNewPatterns.map((pattern) => ({devices: ['phone', 'tablet'], ...pattern})),
];

// Every byte the game's input queue has received since the page loaded, as text.
const received = (t) => t.page.evaluate(() => String.fromCharCode(...window.quentharInputBytes));

// In the page: {got} once the game has received exactly `meant`, waits for a key with none
// queued and shows `places` ([row, column, text]); false until then. Anything received that
// `meant` does not start with ends the wait at once. A program not made yet (the page still
// starting) is not waiting either: puppeteer never tries again a condition that throws at its
// first try (the wait would run out, the page reporting the error; the cases failed so "at the
// start" now and then when the terminal came a few tasks before the program).
function stepDone(meant, places) {
  const got = String.fromCharCode(...window.quentharInputBytes);
  if (!meant.startsWith(got)) return {got};
  if (got !== meant || !window.quentharTestProgram?.quentharInput.awaiting()) return false;
  const buffer = window.quentharTerminal.buffer.active;
  const shows = ([row, col, text]) =>
    buffer.getLine(buffer.viewportY + row)?.translateToString(false).substr(col, text.length) === text;
  return places.every(shows) && {got};
}

// Fails the case unless the game comes to have received exactly `meant` and to show `places`.
async function expectStep(t, meant, places, what) {
  const done = await t.page.waitForFunction(stepDone, {polling: 5, timeout: kTimeout}, meant, places)
      .then((handle) => handle.jsonValue(), () => null);
  const got = done ? done.got : await received(t);
  check(got === meant, `${what}: the game received ${show(got)}, not ${show(meant)}`);
  check(done, `${what}: the game did not come to wait for a key showing ${JSON.stringify(places)}:${await t.dump()}`);
}

// A tap on the pad's key of that name (its label, or its accessible name for a symbol).
async function tapPad(t, name) {
  const middle = await t.page.evaluate((wanted) => {
    const key = [...document.querySelectorAll('#keypad button')]
                    .find((button) => (button.getAttribute('aria-label') || button.textContent) === wanted);
    const box = key?.getBoundingClientRect();
    return box && box.width > 0 ? {x: box.x + box.width / 2, y: box.y + box.height / 2} : null;
  }, name);
  check(middle, `the pad's key "${name}" is not shown`);
  await t.page.touchscreen.tap(middle.x, middle.y);
}

// Which steps the player types on the device keyboard (the others on the pad).
const kMixes = {
  alone: () => true,
  alternating: (index) => index % 2 === 0,
  letters: (index, key) => isLetter(key),  // commands on the keyboard, the rest on the pad
};

const padName = (key) => ({' ': 'Space', [kEnter]: 'Enter', [kBackspace]: 'Backspace'})[key] || key.toUpperCase();

// A new game on the emulated phone, with every byte the game receives recorded.
async function newGame(t, query) {
  await t.goto(query);
  await expectStep(t, '', [], 'the start');
}

// Plays kSteps from a new game with `pattern`, the keys typed on the device keyboard or the
// pad as `mix` says; after each step checks the bytes received, and the screen where nothing
// typed is still composing.
async function play(t, cdp, pattern, mixName, device) {
  const mix = kMixes[mixName];
  await newGame(t, kQuery);
  const kb = new Keyboard(t, cdp);
  const typedUpTo = [];
  kSteps.reduce((typed, step, i) => (typedUpTo[i] = typed + step.key), '');
  let onKeyboard = false;
  let meant = '';
  for (let i = 0; i < kSteps.length;) {
    let end = i + 1;
    while (end < kSteps.length && pattern.together?.(kSteps[end - 1].key, kSteps[end].key)) ++end;
    const keys = kSteps.slice(i, end).map((step) => step.key);
    const keyboard = mix(i, keys[0]);
    if (keyboard !== onKeyboard) {
      if (onKeyboard) meant += await kb.leave();
      // A hardware keyboard types with the pad in full: no on-screen keyboard to raise.
      if (!pattern.hardware) await tapPad(t, 'Keyboard');
      onKeyboard = keyboard;
    }
    if (keyboard) {
      meant += await pattern.type(kb, keys);
    } else {
      for (const key of keys) await tapPad(t, padName(key));
      meant += keys.join('');
    }
    // The screen of the last step the game has all of.
    const done = typedUpTo.lastIndexOf(meant, end - 1);
    await expectStep(t, meant, done >= 0 ? kSteps[done].screen : [],
                     `${pattern.name}, ${device}, ${mixName}, step ${i + 1} (${show(keys.join(''))})`);
    i = end;
  }
  check(meant === typedUpTo.at(-1), `${pattern.name}, ${device}, ${mixName}: ${show(meant)} is still composing`);
  // Whatever the page had still to send on a timer has gone by two timer turns.
  await t.page.evaluate(() => new Promise((resolve) => setTimeout(() => setTimeout(resolve))));
  await expectStep(t, meant, [], `${pattern.name}, ${device}, ${mixName}, at the end`);
}

// Edits a keyboard makes to text already in the field, at the destination prompt, where the
// field keeps the line typed (a hardware keyboard's keys, xterm.js's, included); each edit sends
// a DEL for each character it takes away. Then a composition open
// when the keyboard goes away (the pad sees the screen's height come back, or the field loses
// the focus), one cancelled, and an input method's key whose key-up is not a composing key's.
const kPrompt = [17, 20, 'Select target star system by number: '];
const kFieldEdits = [
  ['t on the device keyboard', (kb) => kb.composing(() => kb.insert('t')), 't', [kPrompt]],
  ['1 and 0 on a hardware keyboard', async (kb) => { await kb.press('1'); await kb.press('0'); },
   '10', [[17, 57, '10']]],
  ['the keyboard replaces the selected 10 with 3', async (kb) => {
    await kb.t.page.evaluate(() => {
      const field = window.quentharTerminal.textarea;
      field.setSelectionRange(field.value.length - 2, field.value.length);
    });
    await kb.composing(() => kb.insert('3'));
  }, `${kBackspace}${kBackspace}3`, [[17, 57, '3 ']]],
  ['4 on a hardware keyboard, taken up again as a composition and committed as 5', async (kb) => {
    await kb.press('4');
    const {start} = await kb.field();
    await kb.composing(() => kb.compose('5', {replacementStart: start - 1, replacementEnd: start}));
    await kb.composing(() => kb.insert('5'));
  }, `4${kBackspace}5`, [[17, 57, '35']]],
  ['Backspace twice on a hardware keyboard', async (kb) => { await kb.press(kBackspace); await kb.press(kBackspace); },
   `${kBackspace}${kBackspace}`, [[17, 57, '  ']]],
  ['8 composing when the keyboard goes away (the screen has its height back)', async (kb) => {
    await kb.composing(() => kb.compose('8'));
    const page = kb.t.page;
    const viewport = page.viewport();
    const shrunk = Math.round(viewport.height * 0.6);
    await page.setViewport({...viewport, height: shrunk});
    // The page lays itself out for the height the keyboard leaves (keypad.js's relayout).
    check(await kb.t.waitUntil((h) => document.documentElement.style.getPropertyValue('--keypad-viewport-height') === `${h}px`,
                               kTimeout, shrunk), 'the page did not make way for the keyboard');
    await page.setViewport(viewport);
    check(await kb.t.waitUntil(() => window.quentharTerminal.textarea.getAttribute('inputmode') === 'none',
                               kTimeout), 'the pad did not see the keyboard go');
  }, '8', [[17, 57, '8 ']]],
  ['Backspace on a hardware keyboard', (kb) => kb.press(kBackspace), kBackspace, [[17, 57, '  ']]],
  ['2 composing when the field loses the focus', async (kb) => {
    await kb.composing(() => kb.compose('2'));
    await kb.t.page.evaluate(() => window.quentharTerminal.textarea.blur());
    await kb.t.page.evaluate(() => window.quentharTerminal.focus());
  }, '2', [[17, 57, '2 ']]],
  ['a composition cancelled: its 7 sent as it appeared, and taken back', async (kb) => {
    await kb.composing(() => kb.compose('7'));
    await kb.composing(async () => { await kb.compose(''); await kb.insert(''); });
  }, `7${kBackspace}`, [[17, 57, '2 ']]],
  ["an input method's key whose key-up names its key, then Enter", async (kb) => {
    await kb.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', ...kComposingKey});
    await kb.send('Input.dispatchKeyEvent', {type: 'keyUp', ...keyEvent('a'), text: undefined});
    await kb.press(kEnter);
  }, kEnter, [[0, 26, 'Arrival Report - Alpha Centauri']]],
];

// The device keyboard of the emulated phone or tablet (a name in kDevices), with the game's
// input recorded.
async function openDevice(t, device) {
  await t.page.emulate(kDevices[device]);
  await t.page.evaluateOnNewDocument(recordInput);
  t.page.on('dialog', (dialog) => dialog.accept());  // leaving a game asks first
  return new Keyboard(t, await t.page.createCDPSession());
}

// The device keyboard on a new game on `device`, from the address's `query`.
async function newGameOn(t, device, query) {
  const kb = await openDevice(t, device);
  await newGame(t, query);
  return kb;
}
// A game from its menu, its pop-ups and notices short.
const kFromMenu = 'popup-ms=300&notice-ms=300';

export const phoneKeyboardCases = [
  ...kPatterns.map((pattern) => ({
    name: `phone_keyboard_${pattern.name}`,
    about: `${pattern.about} (after xterm.js ${pattern.report}), ` +
           `${pattern.mixes ? 'with' : 'alone and mixed with'} the pad, on ${(pattern.devices || ['phone']).join(' and ')}: ` +
           'each byte the game gets is the one meant',
    run: async (t) => {
      const devices = pattern.devices || ['phone'];
      const {cdp} = await openDevice(t, devices[0]);
      for (const device of devices) {
        await t.page.emulate(kDevices[device]);
        for (const mix of pattern.mixes || ['alone', 'alternating']) await play(t, cdp, pattern, mix, device);
      }
    },
  })),
  {
    name: 'phone_keyboard_field_edits',
    about: "a keyboard's edits of a hardware keyboard's text send a DEL for each character taken; " +
           'a composition is sent when the keyboard goes, not when cancelled',
    run: async (t) => {
      const kb = await newGameOn(t, 'phone', kFromMenu);
      await tapPad(t, 'Keyboard');
      let meant = '';
      for (const [what, edit, bytes, places] of kFieldEdits) {
        await edit(kb);
        meant += bytes;
        await t.page.evaluate(() => new Promise((resolve) => setTimeout(() => setTimeout(resolve))));
        await expectStep(t, meant, places, what);
      }
    },
  },
  {
    // xterm.js #4173 and #5438 together: Backspace goes down while a composed digit's text is on
    // its way, and the same press types more after it. The held key goes to the game as soon as
    // the digit's text has come: before the text after it.
    name: 'phone_keyboard_key_held_through_composition',
    about: 'Backspace down before a composed digit is committed, more text in the same press: the game gets t 3 DEL 2',
    run: async (t) => {
      const kb = await newGameOn(t, 'phone', kFromMenu);
      await tapPad(t, 'Keyboard');
      await kb.composing(() => kb.insert('t'));
      await expectStep(t, 't', [kPrompt], 't');
      await kb.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', ...kComposingKey});
      await kb.compose('3');
      await kb.keyDown(kBackspace);
      await kb.insert('3');
      await kb.insert('2');
      await kb.send('Input.dispatchKeyEvent', {type: 'keyUp', ...kComposingKey});
      await kb.keyUp(kBackspace);
      await expectStep(t, `t3${kBackspace}2`, [[17, 57, '2 ']], '3 composed, Backspace held through its commit, then 2');
      await kb.press(kEnter);
      await expectStep(t, `t3${kBackspace}2${kEnter}`, [[0, 26, 'Arrival Report - Alpha Centauri']], 'Enter');
    },
  },
  {
    // A reading is the one composition the page has not sent when the pad is tapped: the page
    // commits it as it stands, and the pad's key follows as a key of its own, in a later task
    // (handed over in the same run of the page's code, the two would reach the game in one read).
    name: 'phone_keyboard_reading_then_pad',
    about: 'a CJK reading open when a key is tapped on the full pad: the reading, then the key, never in one read',
    run: async (t) => {
      const kb = await newGameOn(t, 'tablet', kQuery);
      for (const key of '  t') await kb.press(key);
      await expectStep(t, '  t', [kPrompt], 'the destination prompt');
      await t.page.evaluate(() => {
        const queue = window.quentharTestProgram.quentharInput;
        const push = queue.push;
        window.quentharReads = [];
        let open = null;  // the bytes handed over in this run of the page's code
        queue.push = (data) => {
          if (!open) {
            open = [];
            window.quentharReads.push(open);
            queueMicrotask(() => { open = null; });
          }
          open.push(...data);
          push.call(queue, data);
        };
      });
      await kb.composing(() => kb.compose(fullWidth('3')));
      await expectStep(t, '  t', [kPrompt], 'the reading of 3, open');
      await tapPad(t, '2');
      const reading = String.fromCharCode(...new TextEncoder().encode(fullWidth('3')));
      await expectStep(t, `  t${reading}2`, [[17, 57, '2 ']], 'the reading committed as it stands, then the pad\'s 2');
      const reads = await t.page.evaluate(() => window.quentharReads.map((bytes) => String.fromCharCode(...bytes)));
      check(reads.join('|') === `${reading}|2`, `the game was handed ${show(reads.join('|'))}: the two not each on its own`);
      await tapPad(t, 'Enter');
      await expectStep(t, `  t${reading}2${kEnter}`, [[0, 26, 'Arrival Report - Alpha Centauri']], 'Enter');
    },
  },
];
