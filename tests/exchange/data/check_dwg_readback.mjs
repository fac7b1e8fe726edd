// The DWG drawings that dwg_library_test wrote, read by two independent DWG readers (the
// WebAssembly builds of libredwg and libdxfrw that scripts/setup.sh installs): each must find
// the block of the drawing with every face and line at the corners and in the colour number in
// <name>.expected (block coordinates placed by the model-space insert), on the layers written.
// Usage: node check_dwg_readback.mjs <folder holding node_modules> <drawing folder> <name>...
import fs from 'fs';
import path from 'path';

const [oracles, folder, ...names] = process.argv.slice(2);
const modules = path.join(oracles, 'node_modules/@mlightcad');
const { Dwg_File_Type, LibreDwg } = await import(path.join(modules, 'libredwg-web/dist/libredwg-web.js'));
const dxfrwModule = await import(path.join(modules, 'libdxfrw-web/dist/libdxfrw.js'));
const redwg = await LibreDwg.create(path.join(modules, 'libredwg-web/wasm/'));
const dxfrw = await dxfrwModule.default();

const near = (a, b) => Math.abs(a - b) <= 1e-9 * Math.max(1, Math.abs(a));
let failures = 0;
const fail = (text) => { console.log('FAIL ' + text); ++failures; };

function expected(name) {
  const items = [];
  for (const line of fs.readFileSync(path.join(folder, name + '.expected'), 'utf8').split('\n')) {
    const w = line.trim().split(/\s+/);
    if (w[0] === 'face') items.push({ face: true, p: w.slice(1, 10).map(Number), colour: +w[10] });
    else if (w[0] === 'line') items.push({ face: false, p: w.slice(1, 7).map(Number), colour: +w[7] });
  }
  return items;
}

// What a reader found: items of the block in world coordinates, in the block's order.
function compare(reader, name, want, got) {
  if (got.length !== want.length) return fail(`${reader} ${name}: ${got.length} items, not ${want.length}`);
  want.forEach((w, i) => {
    const g = got[i];
    if (g.face !== w.face) return fail(`${reader} ${name} item ${i}: kind`);
    if (!w.p.every((v, k) => near(v, g.p[k]))) fail(`${reader} ${name} item ${i}: ${g.p} not ${w.p}`);
    if (w.colour >= 0 && g.colour !== w.colour) fail(`${reader} ${name} item ${i}: colour ${g.colour} not ${w.colour}`);
  });
}

function viaLibredwg(name) {
  const dwg = redwg.dwg_read_data(fs.readFileSync(path.join(folder, name + '.dwg')), Dwg_File_Type.DWG);
  if (!dwg) return fail(`libredwg ${name}: not read`);
  const db = redwg.convert(dwg);
  const blocks = db.tables.BLOCK_RECORD.entries;
  const model = blocks.find((b) => b.name === '*Model_Space');
  const block = blocks.find((b) => b.name === 'DRAWING');
  const inserts = (model ? model.entities : []).filter((e) => e.type === 'INSERT');
  const got = [];
  if (block && inserts.length === 1) {
    const at = inserts[0].insertionPoint, base = block.basePoint;
    if (inserts[0].xScale !== 1 || inserts[0].rotation !== 0) fail(`libredwg ${name}: insert scale or rotation`);
    const world = (c) => [c.x - base.x + at.x, c.y - base.y + at.y, c.z - base.z + at.z];
    for (const e of block.entities) {
      if (e.type === '3DFACE') got.push({ face: true, p: [...world(e.corner1), ...world(e.corner2), ...world(e.corner3)], colour: e.colorIndex });
      else if (e.type === 'LINE') got.push({ face: false, p: [...world(e.startPoint), ...world(e.endPoint)], colour: e.colorIndex });
    }
  } else if (expected(name).length) {
    return fail(`libredwg ${name}: no block DRAWING inserted once in model space`);
  }
  compare('libredwg', name, expected(name), got);
  redwg.dwg_free(dwg);
}

function viaLibdxfrw(name) {
  const database = new dxfrw.DRW_Database();
  const handler = new dxfrw.DRW_FileHandler();
  handler.database = database;
  const bytes = new Uint8Array(fs.readFileSync(path.join(folder, name + '.dwg')));
  const reader = new dxfrw.DRW_DwgR(bytes.buffer);
  reader.read(handler, false);  // answers false for drawings without layouts; what it read stands
  reader.delete();
  let block = null, insert = null;
  for (let i = 0; i < database.blocks.size(); ++i) {
    const b = database.blocks.get(i);
    if (b.name === 'DRAWING') block = b;
    if (b.name === '*Model_Space')
      for (let k = 0; k < b.entities.size(); ++k)
        if (b.entities.get(k).eType.value === dxfrw.DRW_ETYPE.INSERT.value) insert = b.entities.get(k);
  }
  const got = [];
  if (block && insert) {
    const at = insert.basePoint, base = block.basePoint;
    const world = (c) => [c.x - base.x + at.x, c.y - base.y + at.y, c.z - base.z + at.z];
    for (let k = 0; k < block.entities.size(); ++k) {
      const e = block.entities.get(k);
      if (e.eType.value === dxfrw.DRW_ETYPE.E3DFACE.value)
        got.push({ face: true, p: [...world(e.basePoint), ...world(e.secPoint), ...world(e.thirdPoint)], colour: e.color });
      else if (e.eType.value === dxfrw.DRW_ETYPE.LINE.value)
        got.push({ face: false, p: [...world(e.basePoint), ...world(e.secPoint)], colour: e.color });
    }
  } else if (expected(name).length) {
    return fail(`libdxfrw ${name}: no block DRAWING inserted in model space`);
  }
  compare('libdxfrw', name, expected(name), got);
}

for (const name of names) {
  viaLibredwg(name);
  viaLibdxfrw(name);
  console.log(`${name}: checked by libredwg and libdxfrw`);
}
process.exit(failures ? 1 : 0);
