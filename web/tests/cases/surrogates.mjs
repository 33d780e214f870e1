// A character beyond the BMP (an emoji), typed as Firefox types it: one keydown, then a
// keypress, a beforeinput and an input event for each of its two UTF-16 units. The game must
// receive the character's UTF-8 bytes once: neither each half on its own nor the second half
// again.
import {check} from '../harness.mjs';

const kEmoji = '\u{1F600}';

// Firefox's events for one key that types `text` of two UTF-16 units, dispatched on the
// terminal's text field: a keypress, a beforeinput and an input a unit (the last two as the
// browser makes them: not once a keypress's or a beforeinput's default is prevented).
function typeAsFirefox(text) {
  const field = window.quentharTerminal.textarea;
  const send = (event) => field.dispatchEvent(event);
  send(new KeyboardEvent('keydown', {key: text, code: '', bubbles: true, cancelable: true}));
  for (const unit of text.split('')) {
    const code = unit.charCodeAt(0);
    if (!send(new KeyboardEvent('keypress', {key: unit, charCode: code, keyCode: code, bubbles: true,
                                             cancelable: true}))) continue;
    const inserted = {inputType: 'insertText', data: unit, bubbles: true};
    if (!send(new InputEvent('beforeinput', {...inserted, cancelable: true}))) continue;
    field.value += unit;
    send(new InputEvent('input', inserted));
  }
  send(new KeyboardEvent('keyup', {key: text, code: '', bubbles: true}));
}

export const surrogateCases = [
  {
    name: 'emoji_typed_once',
    query: 'notice-ms=1000',  // long enough to be seen on a busy machine
    about: 'an emoji typed as Firefox sends it (a keypress and an input a UTF-16 unit) reaches the game once, whole',
    run: async (t) => {
      await t.expectText(14, 27, 'Q');
      // Every byte the page hands the program from now on.
      await t.page.evaluate(() => {
        const input = window.quentharTestProgram.quentharInput;
        const push = input.push.bind(input);
        window.quentharReceived = [];
        input.push = (bytes) => {
          window.quentharReceived.push(...bytes);
          push(bytes);
        };
      });
      await t.page.evaluate(typeAsFirefox, kEmoji);
      await t.expectText(3, 27, 'Invalid command');
      check(await t.settled(), 'the game did not settle after the emoji');
      const received = await t.page.evaluate(() => window.quentharReceived);
      const expected = [...new TextEncoder().encode(kEmoji)];
      check(JSON.stringify(received) === JSON.stringify(expected),
            `the game received ${received.map((b) => b.toString(16)).join(' ')}, not the emoji's ` +
            `${expected.map((b) => b.toString(16)).join(' ')}`);
    },
  },
];
