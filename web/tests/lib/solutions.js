// Reads the shipped solution scripts (Assets/Solutions/LevelN.win): the moves that win a level,
// as the headless runner plays them.
'use strict';

const fs = require('fs');
const path = require('path');

const SOLUTIONS = path.join(__dirname, '..', '..', '..', 'Assets', 'Solutions');

// [{cmd, args, line}] of a script, comments and blank lines left out.
function readScript(file) {
  return fs
    .readFileSync(file, 'utf8')
    .split('\n')
    .map((text, i) => ({ text: text.replace(/#.*/, '').trim(), line: i + 1 }))
    .filter((l) => l.text)
    .map((l) => {
      const [cmd, ...args] = l.text.split(/\s+/);
      return { cmd, args, line: l.line };
    });
}

// The winning moves of level file `index`: [{from: [c, r], to: [c, r], holdFrames}].
function winningMoves(index) {
  const file = path.join(SOLUTIONS, `Level${index}.win`);
  const moves = [];
  let current = null;
  for (const c of readScript(file)) {
    if (c.cmd === 'press') current = { from: c.args.map(Number), to: null, holdFrames: 0 };
    else if (c.cmd === 'move' && current) current.to = c.args.map(Number);
    else if (c.cmd === 'frames' && current && current.to) current.holdFrames += Number(c.args[0]);
    else if (c.cmd === 'release' && current) {
      moves.push(current);
      current = null;
    } else if (c.cmd === 'tap') throw new Error(`${file}:${c.line}: a solution with taps is not played here`);
  }
  if (!moves.length) throw new Error(`${file}: no moves`);
  return moves;
}

module.exports = { winningMoves, SOLUTIONS };
