// Where the player is in a game: the one place that decides whether a game runs. The program
// (program.js) reports its start, each screen it shows, each key typed and its end; the
// question before leaving
// (focus.js) and the offer of a new version (update.js) ask here.

/** @typedef {'introduction' | 'playing' | 'ended'} Phase */
/**
 * What changed: a new program started, the first key reached it, play began past the
 * introduction, or the program ended.
 * @typedef {'started' | 'touched' | 'playing' | 'ended'} Change
 */

export class GameState {
  constructor() {
    /** @type {Phase} */
    this.phase = 'introduction';
    // A key has reached the running program: even on the introduction the player has begun.
    this.touched = false;
    // The name of the screen the program shows (src/screen/screen_name.h), '' before its first.
    this.screen = '';
    /** @type {Array<(change: Change) => void>} */
    this.listeners = [];
  }

  // A new program starts on its introduction.
  started() {
    this.phase = 'introduction';
    this.touched = false;
    this.screen = '';
    this.tell('started');
  }

  // The program shows the screen called `name`.
  screenShown(/** @type {string} */ name) { this.screen = name; }

  // A key reached the running program. One typed on a screen of the game's own (past the
  // introduction, which comes first) begins play.
  keyTyped() {
    if (!this.touched) {
      this.touched = true;
      this.tell('touched');
    }
    if (this.phase === 'introduction' && this.screen !== '' && this.screen !== 'introduction') {
      this.phase = 'playing';
      this.tell('playing');
    }
  }

  ended() {
    this.phase = 'ended';
    this.touched = false;
    this.tell('ended');
  }

  // Leaving now would lose a game in progress: play has begun past the introduction and the
  // program has not ended.
  inProgress() { return this.phase === 'playing'; }

  // No game would be interrupted: the program has ended, or nobody has typed into it yet. More
  // cautious than inProgress(): a key on the introduction already counts.
  untouched() { return this.phase === 'ended' || !this.touched; }

  // `listener` hears of every change, after it is made.
  onChange(/** @type {(change: Change) => void} */ listener) { this.listeners.push(listener); }

  tell(/** @type {Change} */ change) {
    for (const listener of this.listeners) listener(change);
  }
}
