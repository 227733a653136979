#!/usr/bin/env node
// Draws the game's icon (rows of blocks over rising water, a coin above) as PNGs for the web
// app manifest: node make-icons.js OUT_DIR writes icon-192.png and icon-512.png. Drawn here
// from shapes, so the build needs no image files and no image library.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const BACK_TOP = [0x1b, 0x3a, 0x5c];
const BACK_BOTTOM = [0x10, 0x24, 0x3a];
const WATER = [0x3f, 0x9b, 0xd8];
const WATER_DEEP = [0x1f, 0x6f, 0xb0];
const COIN = [0xf2, 0xc1, 0x4e];
const COIN_RIM = [0xc8, 0x8f, 0x1e];
// Block rows, left to right: a colour per group and its width in cells (4 cells a row).
const ROWS = [
  [[[0xe5, 0x5b, 0x5b], 2], [[0x5b, 0xc2, 0x7a], 1]],
  [[[0x8e, 0x6b, 0xe0], 1], [[0xf0, 0x9a, 0x3e], 3]],
  [[[0x4e, 0xb6, 0xd6], 3], [[0xe5, 0x5b, 0x5b], 1]],
];

function roundedRect(x, y, x0, y0, x1, y1, r) {
  const cx = Math.min(Math.max(x, x0 + r), x1 - r);
  const cy = Math.min(Math.max(y, y0 + r), y1 - r);
  return (x - cx) ** 2 + (y - cy) ** 2 <= r * r && x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

function mix(a, b, t) {
  return a.map((v, i) => v + (b[i] - v) * t);
}

// The colour at a point of the unit square (y down). Everything important stays inside the
// middle 80 %, the part a round or squircle mask keeps.
function colourAt(x, y) {
  const wave = 0.74 + 0.018 * Math.sin(x * Math.PI * 4);
  if (y > wave) return mix(WATER, WATER_DEEP, Math.min(1, (y - wave) / 0.2));
  const cell = 0.15, gap = 0.012, left = 0.2, top = 0.3;
  for (let r = 0; r < ROWS.length; r++) {
    let c = 0;
    for (const [colour, width] of ROWS[r]) {
      const x0 = left + c * cell + gap, x1 = left + (c + width) * cell - gap;
      const y0 = top + r * cell + gap, y1 = top + (r + 1) * cell - gap;
      if (roundedRect(x, y, x0, y0, x1, y1, 0.03)) {
        // A lighter top edge gives the tiles some depth.
        return y - y0 < 0.025 ? mix(colour, [255, 255, 255], 0.3) : colour;
      }
      c += width;
    }
  }
  const d = Math.hypot(x - 0.5, y - 0.19);
  if (d < 0.075) return d > 0.06 ? COIN_RIM : (Math.abs(x - 0.5) < 0.012 && Math.abs(y - 0.19) < 0.035 ? COIN_RIM : COIN);
  return mix(BACK_TOP, BACK_BOTTOM, y);
}

function crcTable() {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
}
const CRC = crcTable();
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}

function png(size) {
  const samples = 4; // per side: 16 samples a pixel smooth the edges
  const raw = Buffer.alloc(size * (size * 3 + 1));
  let o = 0;
  for (let py = 0; py < size; py++) {
    raw[o++] = 0; // no filter
    for (let px = 0; px < size; px++) {
      const sum = [0, 0, 0];
      for (let sy = 0; sy < samples; sy++)
        for (let sx = 0; sx < samples; sx++) {
          const c = colourAt((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size);
          sum[0] += c[0]; sum[1] += c[1]; sum[2] += c[2];
        }
      for (let i = 0; i < 3; i++) raw[o++] = Math.round(sum[i] / (samples * samples));
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8; // bits per channel
  header[9] = 2; // RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

const out = process.argv[2];
if (!out) {
  console.error('usage: make-icons.js OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });
for (const size of [192, 512]) fs.writeFileSync(path.join(out, `icon-${size}.png`), png(size));
