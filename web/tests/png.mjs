// Reads the pixels of a PNG as the browser's screenshots write them (8 bits a channel, grey or
// RGB, with or without alpha, not interlaced), for tests that look at what the page drew.
import {inflateSync} from 'node:zlib';

const kChannels = {0: 1, 2: 3, 4: 2, 6: 4};

// Undoes one row's filter (PNG's five: none, sub, up, average, Paeth) in place.
function unfilter(type, row, previous, stride) {
  for (let i = 0; i < row.length; ++i) {
    const left = i >= stride ? row[i - stride] : 0;
    const up = previous ? previous[i] : 0;
    const corner = previous && i >= stride ? previous[i - stride] : 0;
    let add = 0;
    if (type === 1) add = left;
    else if (type === 2) add = up;
    else if (type === 3) add = (left + up) >> 1;
    else if (type === 4) {
      const p = left + up - corner;
      const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - corner)];
      add = a <= b && a <= c ? left : b <= c ? up : corner;
    }
    row[i] = (row[i] + add) & 0xff;
  }
}

// {width, height, at(x, y) => [r, g, b]} for the PNG in `bytes`.
export function decodePng(bytes) {
  let offset = 8;
  let header;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      header = {width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9],
                interlace: body[12]};
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += length + 12;
  }
  const channels = kChannels[header?.colour];
  if (!header || header.depth !== 8 || !channels || header.interlace !== 0) {
    throw new Error(`unsupported PNG: ${JSON.stringify(header)}`);
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = header.width * channels;
  const pixels = Buffer.alloc(stride * header.height);
  let previous = null;
  for (let y = 0; y < header.height; ++y) {
    const start = y * (stride + 1);
    const row = pixels.subarray(y * stride, (y + 1) * stride);
    raw.copy(row, 0, start + 1, start + 1 + stride);
    unfilter(raw[start], row, previous, channels);
    previous = row;
  }
  return {
    width: header.width,
    height: header.height,
    at(x, y) {
      const i = y * stride + x * channels;
      return channels < 3 ? [pixels[i], pixels[i], pixels[i]] : [pixels[i], pixels[i + 1], pixels[i + 2]];
    },
  };
}
