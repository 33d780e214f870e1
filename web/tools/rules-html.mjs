// The rules as HTML that reads by heading and by paragraph: node web/tools/rules-html.mjs reads
// the manual page as groff formats it for a terminal with lines long enough that each paragraph
// is one line (web/tools/assemble), and writes an <article> of it to standard output. groff's
// layout says what each line is: a section heading starts at column 0, a subsection heading at
// column 3, a paragraph at column 7; a line at column 7 that a line at column 14 follows is a
// term and the text that explains it (a short term shares its line with the text). Markers set
// around the page's blocks say the rest: lines between "@@pre" and "@@/pre" (an .nf block) keep
// their layout, and each line between "@@rs" and "@@/rs" (an .RS block, indented) is a
// paragraph of its own.
import {readFileSync} from 'node:fs';

const kParagraph = 7;
const kIndented = 14;

const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const indentOf = (line) => line.length - line.trimStart().length;
// A heading's id, for links to a section: "Port menu" -> "manual-port-menu". The rules also
// show inside the game's page (rules.js), so their ids have a prefix of their own that none of
// the page's ids has: a heading "Rules" gave the page a second #rules, which the panel's style
// then drew as an empty box.
const kIdPrefix = 'manual-';
const idOf = (text) => kIdPrefix + text.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '');

// A term and its text on one line: the term, then spaces up to the text at column 14.
function sharedLine(line) {
  const match = /^ {7}(\S.{0,5}?) {2,}(\S.*)$/.exec(line);
  return match && match[0].length - match[2].length === kIndented ? {term: match[1], text: match[2]} : null;
}

/** @returns {string} the article's HTML */
export function rulesHtml(text) {
  // groff's running header and footer (the first and last lines with text) are left out.
  const lines = text.replace(/\s+$/, '').split('\n');
  const first = lines.findIndex((line) => line.trim() !== '');
  const body = lines.slice(first + 1, -1);
  const out = ['<article class="rules-article">'];
  let list = false;      // inside a <dl>
  let indented = false;  // inside an .RS block
  const ids = new Set();
  // A heading's id, unique in the page: "Port menu" -> "manual-port-menu", a second "Travel"
  // -> "manual-travel-2".
  const uniqueId = (text) => {
    let id = idOf(text);
    for (let n = 2; ids.has(id); ++n) id = `${idOf(text)}-${n}`;
    ids.add(id);
    return id;
  };
  const endList = () => {
    if (list) out.push('</dl>');
    list = false;
  };
  for (let i = 0; i < body.length; ++i) {
    const line = body[i];
    const trimmed = line.trim();
    if (trimmed === '') continue;
    if (trimmed === '@@rs' || trimmed === '@@/rs') {
      endList();
      indented = trimmed === '@@rs';
      continue;
    }
    if (trimmed === '@@pre') {
      const block = [];
      while (++i < body.length && body[i].trim() !== '@@/pre') block.push(body[i]);
      const indent = Math.min(...block.filter((row) => row.trim()).map(indentOf));
      out.push(`<pre>${escape(block.map((row) => row.slice(indent)).join('\n'))}</pre>`);
      continue;
    }
    if (indented) {
      out.push(`<p class="indented">${escape(trimmed)}</p>`);
      continue;
    }
    const indent = indentOf(line);
    if (indent < kParagraph) {
      endList();
      const level = indent === 0 ? 2 : 3;
      out.push(`<h${level} id="${uniqueId(trimmed)}">${escape(trimmed)}</h${level}>`);
      continue;
    }
    const shared = indent === kParagraph ? sharedLine(line) : null;
    const next = body[i + 1] || '';
    if (shared || (indent === kParagraph && next.trim() !== '' && !next.trim().startsWith('@@') &&
                   indentOf(next) === kIndented)) {
      if (!list) out.push('<dl>');
      list = true;
      const texts = shared ? [shared.text] : [];
      while (i + 1 < body.length && body[i + 1].trim() !== '' && indentOf(body[i + 1]) === kIndented) {
        texts.push(body[++i].trim());
      }
      out.push(`<dt>${escape(shared ? shared.term : trimmed)}</dt>`,
               ...texts.map((item) => `<dd>${escape(item)}</dd>`));
      continue;
    }
    endList();
    out.push(`<p>${escape(trimmed)}</p>`);
  }
  endList();
  out.push('</article>');
  return out.join('\n') + '\n';
}

if (import.meta.url === `file://${process.argv[1]}`) {
  process.stdout.write(rulesHtml(readFileSync(0, 'utf8')));
}
