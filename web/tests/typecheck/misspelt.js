// Mistakes the page's type check must catch (tests/typecheck.mjs): each line marked "error"
// must be reported, or the check is too loose to be worth running.
import {GameState} from '../../src/game-state.js';
import {createBoard} from '../../src/board.js';

const state = new GameState();
state.inProgres();  // error: a misspelt method of the page's own
const term = createBoard(document.body);
term.optoins.fontSize = 12;  // error: a misspelt property of xterm.js's terminal
document.body.hiden = true;  // error: a misspelt property of the DOM
state.keyTyped('yes');  // error: the wrong type of argument
