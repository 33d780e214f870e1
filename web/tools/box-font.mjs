// The board's box-drawing font, box.ttf: the light lines the game's frames are drawn with
// (─ │ ┌ ┐ └ ┘ ├ ┤ ┬ ┴ ┼), in DejaVu Sans Mono's cell and stroke, but with every vertical
// stroke that meets the cell's top or bottom running half an em beyond it. The terminal draws
// each row clipped to its own height, so a line down the board fills each row to its edge
// whatever a browser's rounding of the row's height or placing of the glyph: the rows join up.
// A plain TrueType font written here, the same bytes on every build (bundle.mjs writes it).

const kEm = 2048;
const kAdvance = 1233;  // DejaVu Sans Mono's
const kAscent = 1901;
const kDescent = 483;
// DejaVu Sans Mono's light strokes: 192 units, the vertical one at x 512, the horizontal at y 608.
const kLeft = 512;
const kRight = 704;
const kBottom = 608;
const kTop = 800;
const kBeyondLeft = -32;
const kBeyondRight = kAdvance + 32;
const kBelow = -kDescent - kEm / 2;
const kAbove = kAscent + kEm / 2;

// Each character: which of its four arms it draws (up, down, left, right).
const kGlyphs = [
  [0x2500, '  lr'], [0x2502, 'ud  '], [0x250c, ' d r'], [0x2510, ' dl '], [0x2514, 'u  r'],
  [0x2518, 'u l '], [0x251c, 'ud r'], [0x2524, 'udl '], [0x252c, ' dlr'], [0x2534, 'u lr'],
  [0x253c, 'udlr'],
];
export const kBoxCharacters = kGlyphs.map(([code]) => code);

// The rectangles of one character: a vertical and a horizontal bar for its arms.
function rectangles(arms) {
  const has = (arm) => arms.includes(arm);
  const bars = [];
  if (has('u') || has('d')) bars.push([kLeft, has('d') ? kBelow : kBottom, kRight, has('u') ? kAbove : kTop]);
  if (has('l') || has('r')) bars.push([has('l') ? kBeyondLeft : kLeft, kBottom, has('r') ? kBeyondRight : kRight, kTop]);
  return bars;
}

class Writer {
  constructor() { this.bytes = []; }
  u8(v) { this.bytes.push(v & 0xff); return this; }
  u16(v) { return this.u8(v >> 8).u8(v); }
  i16(v) { return this.u16(v < 0 ? v + 0x10000 : v); }
  u32(v) { return this.u16(Math.floor(v / 0x10000)).u16(v & 0xffff); }
  tag(text) { for (const c of text) this.u8(c.charCodeAt(0)); return this; }
  buffer() { return Buffer.from(this.bytes); }
}

// One glyph in TrueType's simple form: a clockwise contour of four on-curve points a bar.
function glyph(bars) {
  const w = new Writer();
  if (!bars.length) return w.buffer();
  const xs = bars.flatMap(([x0, , x1]) => [x0, x1]);
  const ys = bars.flatMap(([, y0, , y1]) => [y0, y1]);
  w.i16(bars.length).i16(Math.min(...xs)).i16(Math.min(...ys)).i16(Math.max(...xs)).i16(Math.max(...ys));
  bars.forEach((_, i) => w.u16(4 * i + 3));
  w.u16(0);  // no instructions
  const points = bars.flatMap(([x0, y0, x1, y1]) => [[x0, y0], [x0, y1], [x1, y1], [x1, y0]]);
  for (let i = 0; i < points.length; ++i) w.u8(1);  // on the curve; x and y as 16-bit deltas
  let last = [0, 0];
  for (const [x] of points) { w.i16(x - last[0]); last = [x, last[1]]; }
  for (const [, y] of points) { w.i16(y - last[1]); last = [last[0], y]; }
  while (w.bytes.length % 4) w.u8(0);
  return w.buffer();
}

function checksum(buffer) {
  const padded = Buffer.concat([buffer, Buffer.alloc((4 - (buffer.length % 4)) % 4)]);
  let sum = 0;
  for (let i = 0; i < padded.length; i += 4) sum = (sum + padded.readUInt32BE(i)) >>> 0;
  return sum;
}

function nameTable(names) {
  const w = new Writer();
  const strings = names.map((text) => Buffer.from(text, 'utf16le').swap16());
  w.u16(0).u16(names.length).u16(6 + 12 * names.length);
  let offset = 0;
  strings.forEach((bytes, id) => {
    w.u16(3).u16(1).u16(0x409).u16(id).u16(bytes.length).u16(offset);
    offset += bytes.length;
  });
  return Buffer.concat([w.buffer(), ...strings]);
}

// Binary search fields of the table directory and of cmap's format 4.
function search(count, size) {
  let power = 1;
  let log = 0;
  while (power * 2 <= count) { power *= 2; ++log; }
  return [power * size, log, count * size - power * size];
}

export function boxFont() {
  const glyphs = [Buffer.alloc(0), ...kGlyphs.map(([, arms]) => glyph(rectangles(arms)))];
  const bars = kGlyphs.flatMap(([, arms]) => rectangles(arms));
  const box = [Math.min(...bars.map((b) => b[0])), Math.min(...bars.map((b) => b[1])),
               Math.max(...bars.map((b) => b[2])), Math.max(...bars.map((b) => b[3]))];
  const numGlyphs = glyphs.length;
  const tables = {};

  const loca = new Writer();
  let at = 0;
  for (const g of glyphs) { loca.u32(at); at += g.length; }
  loca.u32(at);
  tables.glyf = Buffer.concat(glyphs);
  tables.loca = loca.buffer();

  tables.head = new Writer().u32(0x10000).u32(0x10000).u32(0).u32(0x5f0f3cf5).u16(0x000b).u16(kEm)
      .u32(0).u32(0).u32(0).u32(0).i16(box[0]).i16(box[1]).i16(box[2]).i16(box[3])
      .u16(0).u16(8).i16(2).i16(1).i16(0).buffer();
  tables.hhea = new Writer().u32(0x10000).i16(kAscent).i16(-kDescent).i16(0).u16(kAdvance)
      .i16(box[0]).i16(kAdvance - box[2]).i16(box[2]).i16(1).i16(0).i16(0)
      .i16(0).i16(0).i16(0).i16(0).i16(0).u16(numGlyphs).buffer();
  const maxPoints = Math.max(...kGlyphs.map(([, arms]) => 4 * rectangles(arms).length));
  tables.maxp = new Writer().u32(0x10000).u16(numGlyphs).u16(maxPoints).u16(2).u16(0).u16(0)
      .u16(2).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).buffer();
  const hmtx = new Writer();
  glyphs.forEach((g) => hmtx.u16(kAdvance).i16(g.length ? g.readInt16BE(2) : 0));
  tables.hmtx = hmtx.buffer();

  const os2 = new Writer().u16(4).i16(kAdvance).u16(400).u16(5).u16(0)
      .i16(1331).i16(1433).i16(0).i16(286).i16(1331).i16(1433).i16(0).i16(983)
      .i16(102).i16(530).i16(0);
  for (const v of [2, 11, 6, 9, 3, 8, 4, 2, 2, 4]) os2.u8(v);  // PANOSE: a monospaced sans
  os2.u32(0).u32(0).u32(1 << 9).u32(0)  // Unicode ranges: box drawing (bit 73)
      .tag('QNTH').u16(0x40).u16(kBoxCharacters[0]).u16(kBoxCharacters.at(-1))
      .i16(kAscent).i16(-kDescent).i16(0).u16(kAscent).u16(kDescent).u32(1).u32(0)
      .i16(1120).i16(1493).u16(0).u16(0x20).u16(1);
  tables['OS/2'] = os2.buffer();

  // cmap: one format 4 subtable for Windows' Unicode, a segment a character, then the end.
  const segments = [...kGlyphs.map(([code], i) => [code, code, (i + 1 - code) & 0xffff]), [0xffff, 0xffff, 1]];
  const format4 = new Writer();
  const [range, selector, shift] = search(segments.length, 2);
  format4.u16(4).u16(16 + 8 * segments.length).u16(0).u16(2 * segments.length).u16(range).u16(selector).u16(shift);
  segments.forEach(([, end]) => format4.u16(end));
  format4.u16(0);
  segments.forEach(([start]) => format4.u16(start));
  segments.forEach(([, , delta]) => format4.u16(delta));
  segments.forEach(() => format4.u16(0));
  tables.cmap = Buffer.concat([new Writer().u16(0).u16(1).u16(3).u16(1).u32(12).buffer(), format4.buffer()]);

  tables.name = nameTable(['', 'Quenthar Box', 'Regular', 'Quenthar Box Regular', 'Quenthar Box',
                           'Version 1.0', 'QuentharBox-Regular']);
  tables.post = new Writer().u32(0x30000).u32(0).i16(-217).i16(90).u32(1).u32(0).u32(0).u32(0).u32(0).buffer();

  // The file: the table directory, then each table on a 4-byte boundary.
  const tags = Object.keys(tables).sort();
  const directory = new Writer();
  const [searchRange, entrySelector, rangeShift] = search(tags.length, 16);
  directory.u32(0x10000).u16(tags.length).u16(searchRange).u16(entrySelector).u16(rangeShift);
  let offset = 12 + 16 * tags.length;
  const bodies = [];
  for (const tag of tags) {
    const body = tables[tag];
    directory.tag(tag).u32(checksum(body)).u32(offset).u32(body.length);
    const padded = Buffer.concat([body, Buffer.alloc((4 - (body.length % 4)) % 4)]);
    bodies.push(padded);
    offset += padded.length;
  }
  const font = Buffer.concat([directory.buffer(), ...bodies]);
  const headAt = 12 + 16 * tags.length + bodies.slice(0, tags.indexOf('head')).reduce((s, b) => s + b.length, 0);
  font.writeUInt32BE((0xb1b0afba - checksum(font)) >>> 0, headAt + 8);
  return font;
}
