// A small client of the W3C WebDriver protocol over HTTP (node's fetch), and a page object with
// the few methods of a puppeteer page that the browser tests' Session calls (goto, evaluate,
// waitForFunction, keyboard), so that a browser driven only through WebDriver (WebKitGTK's
// WebKitWebDriver) plays the same steps and is read the same way as chromium and Firefox.

// What WebDriver's actions send for the keys the tests name as puppeteer does
// (https://w3c.github.io/webdriver/#keyboard-actions).
const kKeys = {
  Backspace: '\uE003', Tab: '\uE004', Enter: '\uE007', Shift: '\uE008', Control: '\uE009',
  Alt: '\uE00A', Escape: '\uE00C', PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010',
  Home: '\uE011', ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014',
  ArrowDown: '\uE015', Insert: '\uE016', Delete: '\uE017',
  ...Object.fromEntries(Array.from({length: 12}, (_, i) => [`F${i + 1}`, String.fromCharCode(0xE031 + i)])),
};

// A key by puppeteer's name, or a character, as WebDriver's value.
function keyValue(key) {
  if (kKeys[key] !== undefined) return kKeys[key];
  if ([...key].length !== 1) throw new Error(`no WebDriver value for the key "${key}"`);
  return key;
}

// The actions of a key pressed and released.
const pressed = (value) => [{type: 'keyDown', value}, {type: 'keyUp', value}];

// One WebDriver session of a driver listening at `base` (http://host:port).
export class WebDriver {
  // Starts a session with `capabilities` (alwaysMatch). Scripts get no time limit of the
  // driver's: the tests' waits carry their own.
  static async start(base, capabilities) {
    const driver = new WebDriver(base);
    const {sessionId, capabilities: granted} =
        await driver.send('POST', '/session', {capabilities: {alwaysMatch: capabilities}});
    driver.session = `/session/${sessionId}`;
    driver.capabilities = granted;
    await driver.command('POST', '/timeouts', {script: null});
    return driver;
  }

  constructor(base) {
    this.base = base;
    this.session = null;
    this.capabilities = {};
  }

  // The driver's answer's value; a WebDriver error is thrown as an Error with its code.
  async send(method, route, body) {
    const response = await fetch(this.base + route, {
      method, headers: {'Content-Type': 'application/json; charset=utf-8'},
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const {value} = await response.json();
    if (value !== null && typeof value === 'object' && typeof value.error === 'string') {
      throw new Error(`WebDriver ${method} ${route}: ${value.error}: ${value.message}`);
    }
    return value;
  }

  command(method, route, body) { return this.send(method, this.session + route, body); }

  // Runs `source`, a function's text, in the page with `args` (JSON), awaiting what it returns.
  execute(source, args) {
    return this.command('POST', '/execute/sync',
                        {script: `return (${source}).apply(null, arguments);`, args});
  }

  // Keys pressed and released, as WebDriver key actions ({type: 'keyDown' | 'keyUp', value}).
  keys(actions) {
    return this.command('POST', '/actions', {actions: [{type: 'key', id: 'keyboard', actions}]});
  }

  async end() {
    if (this.session === null) return;
    const session = this.session;
    this.session = null;
    await this.send('DELETE', session);
  }
}

// What the browser tests' Session uses of a puppeteer page, over WebDriver.
export class WebDriverPage {
  constructor(driver) {
    this.driver = driver;
    this.keyboard = {
      down: (key) => driver.keys([{type: 'keyDown', value: keyValue(key)}]),
      up: (key) => driver.keys([{type: 'keyUp', value: keyValue(key)}]),
      press: (key) => driver.keys(pressed(keyValue(key))),
      // Character by character, each pressed and released.
      type: (text) => driver.keys([...text].flatMap(pressed)),
    };
  }

  // Navigates and returns once the page has loaded (the session's page load strategy, normal).
  async goto(url) { await this.driver.command('POST', '/url', {url}); }

  evaluate(fn, ...args) { return this.driver.execute(String(fn), args); }

  // As puppeteer's: resolves once `fn(...args)` is true in the page, checked every `polling`
  // ms; after `timeout` ms it fails with an Error named TimeoutError. The polling runs in the
  // page, so a wait costs one request.
  async waitForFunction(fn, {polling = 5, timeout = 30000} = {}, ...args) {
    // The predicate's text goes into the script itself: the page's policy allows no eval.
    const met = await this.driver.execute(`(polling, timeout, args) => new Promise((resolve, reject) => {
      const predicate = (${String(fn)});
      const deadline = Date.now() + timeout;
      const poll = () => {
        try {
          if (predicate(...args)) resolve(true);
          else if (Date.now() > deadline) resolve(false);
          else setTimeout(poll, polling);
        } catch (error) {
          reject(error);
        }
      };
      poll();
    })`, [polling, timeout, args]);
    if (!met) {
      const error = new Error(`waiting for ${String(fn).slice(0, 80)} failed: ${timeout} ms exceeded`);
      error.name = 'TimeoutError';
      throw error;
    }
    return true;
  }
}
