// Where things are on the game's virtual screen (540 x 960 pixels, origin bottom-left, y up),
// computed the way the game lays them out, and how that screen lands in the page's canvas.
'use strict';

const VIRTUAL_W = 540;
const VIRTUAL_H = 960;

// The board in world units: column 0, row 0 has its centre at (-3.5, 5); rows go down. The
// camera frames the interface over the top row and the water under the lowest framed row,
// never less than 16 units high (the scene's framing of a level).
const BOARD_LEFT = -3.5;
const BOARD_TOP = 5;
const MIN_HALF_HEIGHT = 8;
const INTERFACE_SHARE = 3 / 16;
const WATER_SHOWN = 1.5;
const WATER_BELOW_LAST_ROW = 4.5;

function cameraFor(framedRows) {
  const waterStart = BOARD_TOP - (framedRows - 1 + WATER_BELOW_LAST_ROW);
  const boardTop = BOARD_TOP + 0.5;
  const span = boardTop - (waterStart - WATER_SHOWN);
  const half = Math.max(MIN_HALF_HEIGHT, span / (2 * (1 - INTERFACE_SHARE)));
  return { centreY: boardTop + 2 * half * INTERFACE_SHARE - half, half };
}

// The virtual point at the centre of board cell (column, row) for a board framed on
// `framedRows` rows (its lowest row with blocks at the level's start, plus one).
function cellToVirtual(column, row, framedRows) {
  const cam = cameraFor(framedRows);
  const pixelsPerUnit = VIRTUAL_H / (2 * cam.half);
  const wx = BOARD_LEFT + column;
  const wy = BOARD_TOP - row;
  return { x: VIRTUAL_W / 2 + wx * pixelsPerUnit, y: VIRTUAL_H / 2 + (wy - cam.centreY) * pixelsPerUnit };
}

// The rows a board is framed on, from a snapshot taken before its first move.
function framedRows(snapshot) {
  let lowest = -1;
  snapshot.rows.forEach((row, i) => {
    if (row.length) lowest = i;
  });
  return lowest >= 0 ? lowest + 1 : Math.max(1, snapshot.rows.length);
}

// Interface controls are laid out on a 1080 x 1920 reference screen, scaled to the virtual
// one: each is an anchor in its parent (0..1, y up) and an offset from it in reference pixels.
const REF_SCALE = VIRTUAL_W / 1080;
const SCREEN = { x: 0, y: 0, w: 1080, h: 1920 };
function within(parent, anchor, offset) {
  return { x: parent.x + anchor[0] * parent.w + offset[0], y: parent.y + anchor[1] * parent.h + offset[1] };
}
function panel(w, h) {
  return { x: (1080 - w) / 2, y: (1920 - h) / 2, w, h };
}
const SETTINGS_PANEL = panel(980, 1330);
const CONTROLS = {
  SettingsButton: within(SCREEN, [1, 1], [-100, -110]),
  HintButton: within(SCREEN, [1, 0], [-110, 160]),
  SoundSwitch: within(SETTINGS_PANEL, [1, 1], [-150, -300]),
  VibrationSwitch: within(SETTINGS_PANEL, [1, 1], [-150, -470]),
  SettingsCloseButton: within(SETTINGS_PANEL, [1, 1], [-80, -80]),
};

function controlToVirtual(name) {
  const c = CONTROLS[name];
  if (!c) throw new Error('no layout for control ' + name);
  return { x: c.x * REF_SCALE, y: c.y * REF_SCALE };
}

// Runs in the page: the page point (CSS pixels) over a virtual point, given the canvas's place
// and its drawing-buffer size. The game fits its virtual screen into the buffer as the desktop
// window does: the largest uniform scale, centred, whole-pixel offsets.
function virtualToPageInPage(v, size) {
  const canvas = document.getElementById('canvas');
  const r = canvas.getBoundingClientRect();
  const W = canvas.width || r.width;
  const H = canvas.height || r.height;
  const scale = Math.min(W / size.w, H / size.h);
  const offX = Math.floor((W - size.w * scale) / 2);
  const offY = Math.floor((H - size.h * scale) / 2);
  const bx = offX + v.x * scale;
  const by = offY + (size.h - v.y) * scale;
  return { x: r.left + (bx * r.width) / W, y: r.top + (by * r.height) / H };
}

module.exports = { VIRTUAL_W, VIRTUAL_H, cellToVirtual, framedRows, controlToVirtual, virtualToPageInPage };
