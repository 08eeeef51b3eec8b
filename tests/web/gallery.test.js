// The gallery's page in the system's chromium, driven as a person would: the menu shows, every
// figure typed at the prompt is, read back from the canvas, the native export's picture pixel
// for pixel (the random ones with the seed fixed by ?seed=7), a key brings the menu back, the
// beep sounds, entry 0 ends and the page offers to start again; the step controls on their
// keys and the bar's buttons, with the bar's status and the export's pictures of the steps;
// the number pad on a phone, the canvas's size, the screenshot button; the explanation panel
// on F1 and the Explain button, its texts, its marked line and its polite live line, beside
// the canvas or below it, never on it. It logs the budgets:
// the site's size, the time from navigation to the menu, each figure's drawing time.
//
//   node --test tests/web/   (after scripts/web.sh and a native build)
// VORTANIQ_SITE: the site folder (build-web/site); VORTANIQ_EXPORT: the native export tool
// (build/vortaniq-export); CHROMIUM: the browser (/usr/bin/chromium).
'use strict';
const assert = require('node:assert/strict');
const {after, before, describe, test} = require('node:test');
const {spawn, execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const {chromium} = require('playwright-core');

const repo = path.resolve(__dirname, '..', '..');
const site = path.resolve(process.env.VORTANIQ_SITE || path.join(repo, 'build-web', 'site'));
const exporter = process.env.VORTANIQ_EXPORT || path.join(repo, 'build', 'vortaniq-export');
const browserPath = process.env.CHROMIUM || '/usr/bin/chromium';
const SEED = 7;

if (!fs.existsSync(exporter)) {
  throw new Error(`no export tool at ${exporter}: build it first ` +
                  '(cmake --build --preset default --target vortaniq-export)');
}

// The figures as the export tool lists them: number, routine; the random ones by their use of
// the generator (they are the ones whose picture changes with the seed).
const figures = execFileSync(exporter, ['--list'], {encoding: 'utf8'})
                    .trim().split('\n').map((line) => {
                      const [number, routine] = line.trim().split(/\s+/);
                      return {number: Number(number), routine};
                    });
const RANDOM = new Set(['brownl', 'dust', 'pythtd']);

let root, server, browser, base;

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'index.html')), `no site at ${site}: run scripts/web.sh`);
  // What is served: the site, and the native pictures beside it.
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'vortaniq-web-'));
  fs.symlinkSync(site, path.join(root, 'site'));
  // A site copied without its .wasm, as a careless upload leaves it.
  fs.mkdirSync(path.join(root, 'no-wasm'));
  for (const f of ['index.html', 'vortaniq.js']) fs.copyFileSync(path.join(site, f), path.join(root, 'no-wasm', f));
  execFileSync(exporter, ['--seed', String(SEED), '--all', path.join(root, 'expected')]);

  server = spawn(process.execPath, [path.join(__dirname, 'serve.js'), root, '0'],
                 {stdio: ['ignore', 'pipe', 'inherit']});
  base = await new Promise((resolve, reject) => {
    server.once('exit', (code) => reject(new Error(`the server ended (${code})`)));
    server.stdout.once('data', (d) => resolve(String(d).match(/http:\S+/)[0]));
  });
  // Sound only after a gesture, as browsers do for a page the user opens.
  browser = await chromium.launch({executablePath: browserPath, args: ['--no-sandbox', '--autoplay-policy=user-gesture-required']});
});

after(async () => {
  if (browser) await browser.close();
  if (server && server.exitCode === null) process.kill(server.pid, 'SIGTERM');
  if (root) fs.rmSync(root, {recursive: true, force: true});
});

// Records, in the page, every tone the gallery plays (with the time) and the audio contexts
// the page makes, the time of every key press, and for each whether the page kept the browser
// from acting on it (F5 would reload the page).
function instrument() {
  window.__tones = [];
  window.__keys = [];
  window.__prevented = [];
  window.__contexts = [];
  window.__audioStates = [];  // every state the page's audio context was in, in order
  window.__timers = 0;        // timers the page set
  const setTimer = window.setTimeout;
  window.setTimeout = function(...args) {
    ++__timers;
    return setTimer.apply(this, args);
  };
  window.__frames = 0;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(...args) {
    ++__frames;
    return put.apply(this, args);
  };
  window.addEventListener('vortaniq-tone', (e) => __tones.push({hz: e.detail, at: performance.now()}));
  window.addEventListener('keydown', (e) => __keys.push({key: e.key, at: performance.now()}), true);
  window.addEventListener('keydown', (e) => __prevented.push([(e.shiftKey ? 'Shift+' : '') + (e.ctrlKey ? 'Control+' : '') + e.key, e.defaultPrevented]));
  const Real = window.AudioContext;
  window.AudioContext = function(...args) {
    const c = new Real(...args);
    __contexts.push(c);
    __audioStates.push(c.state);
    c.addEventListener('statechange', () => __audioStates.push(c.state));
    return c;
  };
}

async function open(query = `?seed=${SEED}`, options = {}) {
  const context = await browser.newContext({viewport: {width: 1400, height: 1100}, ...options});
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('requestfailed', (r) => errors.push(`${r.url()}: ${r.failure().errorText}`));
  page.on('response', (r) => { if (r.status() >= 400) errors.push(`${r.url()}: ${r.status()}`); });
  await page.addInitScript({content: `(${instrument})(); window.menuShown = ${menuShown};
      window.menuRows = ${menuRows}; window.compareWith = ${compareWith};`});
  await page.goto(`${base}site/${query}`);
  // A figure asked for follows the menu at once: its first frame is awaited instead.
  if (/[?&]figure=/.test(query)) await page.waitForFunction(() => __frames > 0);
  else await page.waitForFunction(() => menuShown(), null, {polling: 'raf'});
  return {page, context, errors};
}

// In the page: whether the canvas shows the menu (its title and its prompt lit).
function menuShown() {
  const c = document.getElementById('screen').getContext('2d');
  const lit = (x, y, w, h) => c.getImageData(x, y, w, h).data.some((v, i) => i % 4 !== 3 && v);
  const shown = lit(32, 64, 160, 16) && lit(0, 400, 72, 16);
  if (shown && window.__menuAt === undefined) window.__menuAt = performance.now();
  return shown;
}

// In the page: the canvas's 640 x 480 pixels compared with a native picture: how many differ,
// and the first that does.
async function compareWith(url) {
  const blob = await (await fetch(url)).blob();
  const image = await createImageBitmap(blob, {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
  const off = new OffscreenCanvas(640, 480).getContext('2d');
  off.drawImage(image, 0, 0);
  const want = off.getImageData(0, 0, 640, 480).data;
  const canvas = document.getElementById('screen');
  const got = canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
  let differ = 0, first = null;
  for (let i = 0; i < want.length; i += 4) {
    if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) {
      if (!first) first = {x: (i / 4) % 640, y: Math.floor(i / 4 / 640), want: [...want.slice(i, i + 3)], got: [...got.slice(i, i + 3)]};
      ++differ;
    }
  }
  return {size: [canvas.width, canvas.height, image.width, image.height], differ, first};
}

// The menu's pixels but for the prompt's row, where the echo and the cursor stand.
function menuRows() {
  const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 400).data;
  let h = 0;
  for (let i = 0; i < d.length; ++i) h = (h * 31 + d[i]) >>> 0;
  return h;
}

const picture = (f) => `/expected/${String(f.number).padStart(2, '0')}-${f.routine}.png`;

// The native picture of a figure after k steps (vortaniq-export --steps), made on demand
// beside the others; its address.
function stepsPicture(routine, k) {
  const dir = path.join(root, 'steps');
  fs.mkdirSync(dir, {recursive: true});
  const file = `${routine}-${k}.png`;
  if (!fs.existsSync(path.join(dir, file))) {
    execFileSync(exporter, ['--seed', String(SEED), '--steps', String(k), routine, path.join(dir, file)]);
  }
  return `/steps/${file}`;
}

// A figure's number of steps as the export tool counts them: it names them when asked for
// more.
function stepsOf(routine) {
  try {
    execFileSync(exporter, ['--steps', '4294967295', routine, path.join(root, 'none.png')], {stdio: 'pipe'});
  } catch (e) {
    const m = String(e.stderr).match(/ has (\d+) steps/);
    if (m) return Number(m[1]);
  }
  throw new Error(`no count of ${routine}'s steps from the export tool`);
}

// The bar's status line, as the program words it.
const grouped = (n) => n.toLocaleString('en-US');
const stepLine = (k, total, paused) => `step ${grouped(k)} of ${grouped(total)}${paused ? ' · paused' : ''}`;
const statusOf = (page) => page.textContent('#status');
async function statusIs(page, want, what = '') {
  await page.waitForFunction((w) => document.getElementById('status').textContent === w, want, {timeout: 10000})
      .catch(async () => assert.fail(`${what}: the status is "${await statusOf(page)}", not "${want}"`));
}

// Types the figure's number and Enter, waits for the beep that ends the drawing, and returns
// the drawing time (Enter to the beep) and the canvas compared with the native picture.
async function draw(page, f) {
  const tones = await page.evaluate(() => __tones.length);
  await page.keyboard.type(String(f.number));
  await page.keyboard.press('Enter');
  await page.waitForFunction((n) => __tones.length >= n + 2, tones, {polling: 10});
  const result = await page.evaluate(async ([url, n]) => {
    const enter = __keys.filter((k) => k.key === 'Enter').pop().at;
    return {ms: __tones[n].at - enter, tones: __tones.slice(n).map((t) => t.hz), cmp: await compareWith(url)};
  }, [picture(f), tones]);
  return result;
}

const budgets = [];
const log = (line) => { budgets.push(line); console.log(`# ${line}`); };

describe('the gallery in chromium', () => {
  test('the site is small and self-contained', () => {
    const files = fs.readdirSync(site).sort();
    assert.deepEqual(files, ['icon.svg', 'index.html', 'manifest.webmanifest', 'sw.js', 'vortaniq.js',
                             'vortaniq.wasm']);
    let gz = 0;
    for (const f of files) gz += zlib.gzipSync(fs.readFileSync(path.join(site, f)), {level: 9}).length;
    log(`site: ${(gz / 1024).toFixed(1)} KB gzip-compressed (budget 300 KB)`);
    assert.ok(gz < 300 * 1024, `the site is ${gz} bytes gzip-compressed`);
    const page = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
    assert.doesNotMatch(page, /(src|href)="(https?:)?\/\//, 'nothing fetched from elsewhere');
    // The manifest names files of the site; the icon is the export tool's, as drawn now.
    const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
    for (const icon of manifest.icons) assert.ok(files.includes(icon.src), icon.src);
    for (const [size, file] of [['128', 'icon.svg']]) {
      const drawn = path.join(root, file);
      execFileSync(exporter, ['--icon', size, 'sier', drawn]);
      assert.ok(fs.readFileSync(drawn).equals(fs.readFileSync(path.join(site, file))),
                `${file} is what vortaniq-export --icon ${size} sier draws`);
    }
  });

  test('the menu shows, every figure is the native picture, a key brings the menu back', async () => {
    const start = Date.now();
    const {page, context, errors} = await open();
    const shownAt = await page.evaluate(() => __menuAt);
    log(`navigation to the menu on the canvas: ${shownAt.toFixed(0)} ms (budget 200 ms; ${Date.now() - start} ms with the browser's own set-up)`);
    const menu = await page.evaluate(() => menuRows());
    const slow = [], differ = [];
    for (const f of figures.filter((f) => !RANDOM.has(f.routine))) {
      const r = await draw(page, f);
      assert.deepEqual(r.cmp.size, [640, 480, 640, 480]);
      if (r.cmp.differ) differ.push(`${f.number} ${f.routine}: ${r.cmp.differ} pixels differ, first ${JSON.stringify(r.cmp.first)}`);
      assert.deepEqual(r.tones, [1000, 0], `${f.routine}: one beep`);
      log(`${f.routine}: drawn in ${r.ms.toFixed(1)} ms`);
      if (r.ms >= 50) slow.push(f.routine);
      // The space that leaves the figure stays in front of the next number, and changes nothing.
      await page.keyboard.press(' ');
      await page.waitForFunction((m) => menuRows() === m, menu, {polling: 'raf', timeout: 5000})
          .catch(() => assert.fail(`no menu again after ${f.routine}`));
    }
    if (slow.length) log(`drawn in 50 ms or more: ${slow.join(', ')}`);
    assert.deepEqual(differ, [], 'every figure the native picture');
    assert.deepEqual(errors, []);
    await context.close();
  });

  // The budget, as a benchmark rather than one timing: each figure on three fresh pages, drawn
  // three times on each; the median of the six draws after each page's first must be under
  // 50 ms. The median of the first draws is logged beside it: a fresh page's first draw waits
  // on the browser compiling the page's code in the background, which takes the machine's
  // spare cores (the Mandelbrot set: about 33 ms with many, 60 to 100 ms on two busy ones), so
  // it is a figure to read, not one the test can hold on any machine.
  test('every figure is drawn in under 50 ms: the median of the draws after the first on three fresh pages', async () => {
    const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    const slow = [];
    for (const f of figures) {
      const first = [], after = [], all = [];
      for (let p = 0; p < 3; ++p) {
        const {page, context, errors} = await open();
        const menu = await page.evaluate(() => menuRows());
        for (let k = 0; k < 3; ++k) {
          const r = await draw(page, f);
          // The random figures go on with the generator after their first picture.
          if (k === 0) assert.equal(r.cmp.differ, 0, `${f.routine}: the native picture`);
          (k === 0 ? first : after).push(r.ms);
          all.push(r.ms);
          await page.keyboard.press(' ');
          await page.waitForFunction((m) => menuRows() === m, menu, {polling: 'raf', timeout: 5000})
              .catch(() => assert.fail(`no menu again after ${f.routine}`));
        }
        assert.deepEqual(errors, []);
        await context.close();
      }
      log(`${f.routine}: median ${median(after).toFixed(1)} ms, the first on a fresh page ${median(first).toFixed(1)} ms ` +
          `(draws ${all.map((t) => t.toFixed(0)).join(' ')})`);
      if (median(after) >= 50) slow.push(f.routine);
    }
    assert.deepEqual(slow, [], 'figures whose median drawing time is 50 ms or more');
  });

  test('keys reach the gallery as typed', async () => {
    const {page, context, errors} = await open();
    const byName = (r) => figures.find((f) => f.routine === r);
    const beeps = () => page.evaluate(() => __tones.filter((t) => t.hz === 1000).length);
    const same = async (routine) => (await page.evaluate((u) => compareWith(u), picture(byName(routine)))).differ === 0;
    const drawn = async (n, routine) => {
      await page.waitForFunction((k) => __tones.filter((t) => t.hz === 1000).length >= k && __tones.at(-1).hz === 0, n, {polling: 10});
      assert.ok(await same(routine), `${routine} after beep ${n}`);
    };
    // Backspace edits the entry: 3, Backspace, 17 is the Koch curve.
    for (const k of ['3', 'Backspace', '1', '7', 'Enter']) await page.keyboard.press(k);
    await drawn(1, 'koch');
    // A key without a character leaves the figure and types nothing: 34 is the sieve.
    for (const k of ['ArrowLeft', '3', '4', 'Enter']) await page.keyboard.press(k);
    await drawn(2, 'sier');
    // Keys of other layouts, as the browser's input sends them (playwright knows only the US one).
    const cdp = await context.newCDPSession(page);
    const key = async (k) => {
      for (const type of ['keyDown', 'keyUp']) await cdp.send('Input.dispatchKeyEvent', {type, key: k, text: k});
    };
    // A Latin-1 letter is typed: no number, so the previous figure comes once more.
    await page.keyboard.press('Escape');
    await key('é');
    await page.keyboard.press('Enter');
    await drawn(3, 'sier');
    // A character beyond Latin-1 is a key without one: it types nothing, and 1 7 is read.
    await page.keyboard.press('Insert');
    await key('€');
    for (const k of ['1', '7', 'Enter']) await page.keyboard.press(k);
    await drawn(4, 'koch');
    assert.equal(await beeps(), 4);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('?speed= and F9 set the drawing speed; the picture is the same at every speed', async () => {
    const koch = figures.find((f) => f.routine === 'koch');
    const frames = async (page) => page.evaluate(() => __frames);
    const label = (page) => page.textContent('#speed');
    // Instant: one frame for the whole drawing. Slow: the curve grows over many frames.
    const counts = {};
    for (const speed of ['instant', 'slow']) {
      const {page, context, errors} = await open(`?seed=${SEED}&speed=${speed}`);
      assert.equal(await label(page), `Speed: ${speed}`);
      const before = await frames(page);
      const r = await draw(page, koch);
      assert.equal(r.cmp.differ, 0, `koch at ${speed}`);
      counts[speed] = (await frames(page)) - before;
      assert.deepEqual(errors, []);
      await context.close();
    }
    assert.ok(counts.slow > counts.instant + 10, JSON.stringify(counts));
    log(`koch: ${counts.instant} frames at instant, ${counts.slow} at slow`);

    // F9 and the button step instant, vintage, slow, instant; F9 types nothing.
    const {page, context} = await open(`?seed=${SEED}&speed=nonsense`);
    assert.equal(await label(page), 'Speed: instant', 'an unknown speed is instant');
    await page.keyboard.press('F9');
    await page.waitForFunction(() => document.getElementById('speed').textContent === 'Speed: vintage');
    await page.click('#speed');
    await page.waitForFunction(() => document.getElementById('speed').textContent === 'Speed: slow');
    // While the slow Koch curve grows, F9 goes back to instant and the rest is drawn at once.
    await page.keyboard.type('17');
    await page.keyboard.press('Enter');
    await page.keyboard.press('F9');
    await page.waitForFunction(() => __tones.length >= 2, null, {polling: 10});
    assert.equal(await label(page), 'Speed: instant');
    assert.equal((await page.evaluate((u) => compareWith(u), picture(koch))).differ, 0);
    await context.close();
  });

  test('F5 pauses a drawing, F4 steps back to the export\'s picture, the pause button resumes it', async () => {
    const koch = figures.find((f) => f.routine === 'koch');
    const total = stepsOf('koch');
    const {page, context, errors} = await open(`?seed=${SEED}&speed=slow`);
    assert.equal(await statusOf(page), '', 'nothing to say before a control is used');
    const status = await page.$('#status');
    assert.deepEqual(await status.evaluate((e) => [e.getAttribute('role'), e.getAttribute('aria-live')]), ['status', 'polite']);
    const frames = await page.evaluate(() => __frames);
    await page.keyboard.type('17');
    await page.keyboard.press('Enter');
    // Some lines of the slow curve are shown: it is under way.
    await page.waitForFunction((n) => __frames > n + 10, frames, {polling: 'raf'});
    assert.equal(await statusOf(page), '', 'nothing to say while a figure is drawn as ever');
    await page.keyboard.press('F5');
    await page.waitForFunction(() => / · paused$/.test(document.getElementById('status').textContent), null, {timeout: 10000});
    const m = (await statusOf(page)).match(/^step ([\d,]+) of ([\d,]+) · paused$/);
    assert.ok(m, await statusOf(page));
    const [k, n] = [m[1], m[2]].map((v) => Number(v.replaceAll(',', '')));
    assert.equal(n, total, 'the export tool\'s count');
    assert.ok(k > 0 && k < total, `paused in the middle: ${k} of ${total}`);
    assert.equal((await page.evaluate((u) => compareWith(u), stepsPicture('koch', k))).differ, 0, `the canvas at step ${k}`);
    assert.deepEqual(await page.evaluate(() => __prevented.filter(([k]) => k === 'F5')), [['F5', true]], 'F5 does not reload the page');

    await page.keyboard.press('F4');
    await statusIs(page, stepLine(k - 1, total, true), 'F4');
    const back = await page.evaluate((u) => compareWith(u), stepsPicture('koch', k - 1));
    assert.equal(back.differ, 0, `the canvas at step ${k - 1}: first ${JSON.stringify(back.first)}`);
    assert.equal(await page.evaluate(() => __tones.length), 0, 'no beep while paused');

    // Resumed, it draws on from the live step to its end, and beeps.
    await page.click('#transport [data-step=pause]');
    await page.waitForFunction(() => __tones.length >= 2, null, {polling: 10});
    assert.deepEqual(await page.evaluate(() => __tones.map((t) => t.hz)), [1000, 0]);
    await statusIs(page, stepLine(total, total, false), 'at the end');
    assert.equal((await page.evaluate((u) => compareWith(u), picture(koch))).differ, 0, 'the finished picture');
    // The menu again: nothing to say.
    await page.keyboard.press(' ');
    await statusIs(page, '', 'at the menu');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the transport\'s buttons do as the step keys: strides, one step, the ends, paused from the menu', async () => {
    const total = stepsOf('koch');
    const stride = (p) => Math.max(1, Math.floor(total * p / 100));
    const clamp = (k) => Math.min(total, Math.max(0, k));
    const controls = {
      start: {key: 'Shift+F2', to: () => 0},
      back_10pct: {key: 'F2', to: (at) => clamp(at - stride(10))},
      back_1pct: {key: 'F3', to: (at) => clamp(at - stride(1))},
      back: {key: 'F4', to: (at) => clamp(at - 1)},
      forward: {key: 'F6', to: (at) => clamp(at + 1)},
      forward_1pct: {key: 'F7', to: (at) => clamp(at + stride(1))},
      forward_10pct: {key: 'F8', to: (at) => clamp(at + stride(10))},
      end: {key: 'Shift+F8', to: () => total},
    };
    const {page, context, errors} = await open();
    // Each button's name says its key.
    for (const [name, c] of Object.entries({...controls, pause: {key: 'F5'}})) {
      const label = await page.getAttribute(`#transport [data-step=${name}]`, 'aria-label');
      assert.ok(label && label.endsWith(`(${c.key})`), `${name}: "${label}"`);
    }
    // Ctrl+F5 is the browser's. Paused at the menu, the Koch curve starts paused at its step 0.
    await page.keyboard.press('Control+F5');
    await page.keyboard.press('F5');
    await statusIs(page, 'paused', 'F5 at the menu');
    await page.keyboard.type('17');
    await page.keyboard.press('Enter');
    await statusIs(page, stepLine(0, total, true), 'the figure begun');
    assert.equal((await page.evaluate((u) => compareWith(u), stepsPicture('koch', 0))).differ, 0, 'the canvas at step 0');

    // Each control by its key and by its button, where no other control would end at the same
    // step; a move that cannot go further is checked by the one after it. The end draws the
    // figure to its end and beeps; in the finished figure the steps go on, back and forth.
    const moves = [
      ['forward_10pct', 'key'], ['forward_10pct', 'button'], ['forward_10pct', 'key'],
      ['forward_1pct', 'key'], ['forward_1pct', 'button'], ['forward', 'key'], ['forward', 'button'],
      ['back', 'key'], ['back', 'button'], ['back_1pct', 'key'], ['back_1pct', 'button'],
      ['back_10pct', 'key'], ['back_10pct', 'button'], ['back_10pct', 'key'], ['back_10pct', 'key'],
      ['forward', 'key'], ['forward_10pct', 'key'], ['forward_10pct', 'key'], ['start', 'key'],
      ['forward_10pct', 'key'], ['forward_10pct', 'key'], ['start', 'button'],
      ['forward_10pct', 'key'], ['end', 'key'], ['back', 'key'], ['back_10pct', 'key'],
      ['end', 'button'], ['forward', 'button'], ['back_1pct', 'key'],
    ];
    const pictures = new Set([3 * stride(10) + stride(1), total - 1]);
    let at = 0;
    for (const [i, [name, via]] of moves.entries()) {
      if (via === 'key') await page.keyboard.press(controls[name].key);
      else await page.click(`#transport [data-step=${name}]`);
      const to = controls[name].to(at);
      const what = `move ${i + 1}, ${name} by ${via} from ${at}`;
      if (to !== at) await statusIs(page, stepLine(to, total, true), what);
      at = to;
      if (name === 'end' && via === 'key') {
        await page.waitForFunction(() => __tones.length >= 2, null, {polling: 10});
        const cmp = await page.evaluate((u) => compareWith(u), picture(figures.find((f) => f.routine === 'koch')));
        assert.equal(cmp.differ, 0, `${what}: the finished picture`);
      }
      if (pictures.delete(at)) {
        const cmp = await page.evaluate((u) => compareWith(u), stepsPicture('koch', at));
        assert.equal(cmp.differ, 0, `${what}: the canvas at step ${at}, first ${JSON.stringify(cmp.first)}`);
      }
    }
    assert.deepEqual([...pictures], [], 'every picture compared');
    // The browser acts on none of the step keys, but on Ctrl+F5.
    const kept = await page.evaluate(() => __prevented.filter(([k, prevented]) => /F\d$/.test(k) && !prevented).map(([k]) => k));
    assert.deepEqual(kept, ['Control+F5']);
    assert.deepEqual(await page.evaluate(() => __tones.map((t) => t.hz)), [1000, 0], 'one beep');
    // The pause button resumes: the finished figure's last step, not paused; then the menu.
    await page.click('#transport [data-step=pause]');
    await statusIs(page, stepLine(total, total, false), 'resumed');
    await page.keyboard.press(' ');
    await statusIs(page, '', 'at the menu');
    await page.waitForFunction(() => menuShown(), null, {polling: 'raf'});
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the random figures follow ?seed=', async () => {
    for (const f of figures.filter((f) => RANDOM.has(f.routine))) {
      const {page, context} = await open();
      const r = await draw(page, f);
      assert.equal(r.cmp.differ, 0, `${f.routine}: ${r.cmp.differ} pixels differ, first ${JSON.stringify(r.cmp.first)}`);
      log(`${f.routine}: drawn in ${r.ms.toFixed(1)} ms`);
      await context.close();
      // Another seed draws another picture.
      const other = await open(`?seed=${SEED + 1}`);
      assert.notEqual((await draw(other.page, f)).cmp.differ, 0, `${f.routine} with seed ${SEED + 1}`);
      await other.context.close();
    }
  });

  test('the beep plays through Web Audio from the first key on', async () => {
    const {page, context} = await open();
    assert.equal(await page.evaluate(() => __contexts.length), 0, 'no sound before a key');
    const r = await draw(page, figures.find((f) => f.routine === 'koch'));
    assert.deepEqual(r.tones, [1000, 0]);
    assert.equal(await page.evaluate(() => __contexts.length), 1, 'one audio context');
    assert.ok(await page.evaluate(() => __audioStates.includes('running')), 'the context ran');
    const [on, off] = await page.evaluate(() => __tones.slice(-2).map((t) => t.at));
    assert.ok(off > on, 'the tone is silenced after it starts');
    // Between beeps the context rests.
    await page.waitForFunction(() => __contexts[0].state === 'suspended');
    await context.close();
  });

  test('entry 0 ends the gallery, and the page starts it again', async () => {
    const {page, context, errors} = await open();
    await page.keyboard.type('0');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => __tones.length >= 2);
    assert.equal(await page.isVisible('#ended'), false, 'the last key is still awaited');
    const blank = await page.evaluate(() => document.getElementById('screen').getContext('2d')
        .getImageData(0, 0, 640, 480).data.every((v, i) => i % 4 === 3 || v === 0));
    assert.ok(blank, 'a blank screen after entry 0');
    await page.keyboard.press('x');
    await page.waitForSelector('#ended', {state: 'visible'});
    assert.equal(await page.textContent('#ended-text'), 'The gallery has ended.');
    // Keys after the end type nothing and break nothing.
    await page.keyboard.type('17');
    await page.click('#again');
    await page.waitForFunction(() => menuShown(), null, {polling: 'raf'});
    assert.equal(await page.isVisible('#ended'), false);
    assert.equal(new URL(page.url()).search, `?seed=${SEED}`, 'the same address again');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a keyless touch screen gets a number pad that works the gallery', async () => {
    const {page, context} = await open(`?seed=${SEED}`, {viewport: {width: 390, height: 844}, hasTouch: true, isMobile: true});
    assert.equal(await page.isVisible('#pad'), true);
    const box = await page.locator('#screen').boundingBox();
    assert.ok(box.width <= 390 && Math.abs(box.width * 3 - box.height * 4) < 4, `4:3 within the phone: ${JSON.stringify(box)}`);
    // The bar's buttons, the transport's among them, are targets for a finger, within the phone.
    const targets = await page.evaluate(() => [...document.querySelectorAll('#bar button')].map((b) => {
      const r = b.getBoundingClientRect();
      return {id: b.id || b.dataset.step, w: r.width, h: r.height, left: r.left, right: r.right};
    }));
    assert.equal(targets.length, 15);
    for (const t of targets) assert.ok(t.w >= 40 && t.h >= 40 && t.left >= 0 && t.right <= 390, JSON.stringify(t));
    // The pause button works under a finger: paused at the menu, and resumed.
    await page.locator('#transport [data-step=pause]').tap();
    await statusIs(page, 'paused', 'tapped once');
    await page.locator('#transport [data-step=pause]').tap();
    await statusIs(page, '', 'tapped twice');
    for (const key of ['1', '7']) await page.locator('#pad button').filter({hasText: new RegExp(`^${key}$`)}).tap();
    await page.locator('#pad [aria-label=Enter]').tap();
    await page.waitForFunction(() => __tones.length >= 2, null, {polling: 10});
    const cmp = await page.evaluate((url) => compareWith(url), picture(figures.find((f) => f.routine === 'koch')));
    assert.equal(cmp.differ, 0, 'Koch curve from the pad');
    assert.ok(await page.evaluate(() => __contexts.length === 1 && __audioStates.includes('running')), 'the beep sounds');
    await context.close();

    const desk = await open();
    assert.equal(await desk.page.isVisible('#pad'), false, 'no pad with a mouse and keyboard');
    await desk.context.close();
  });

  test('the canvas is the largest whole multiple that fits, sharp and centred', async () => {
    // size: in page pixels; a page pixel of 1.5 real ones makes 2 x 640 real ones 853.33 wide.
    const cases = [
      {viewport: {width: 1000, height: 800}, deviceScaleFactor: 1.5, size: [1280 / 1.5, 960 / 1.5]},
      {viewport: {width: 1400, height: 1100}, size: [1280, 960]},
      {viewport: {width: 2000, height: 1100}, size: [1280, 960]},
      {viewport: {width: 1200, height: 1600}, size: [640, 480]},
      {viewport: {width: 2000, height: 1600}, size: [1920, 1440]},
    ];
    for (const c of cases) {
      const {page, context} = await open(`?seed=${SEED}`, {viewport: c.viewport, deviceScaleFactor: c.deviceScaleFactor || 1});
      const r = await page.evaluate(() => {
        const s = document.getElementById('screen'), b = s.getBoundingClientRect();
        const st = document.getElementById('stage').getBoundingClientRect();
        return {size: [b.width, b.height], rendering: getComputedStyle(s).imageRendering,
                dx: (b.left + b.right) - (st.left + st.right), dy: (b.top + b.bottom) - (st.top + st.bottom),
                background: getComputedStyle(document.body).backgroundColor};
      });
      assert.ok(Math.abs(r.size[0] - c.size[0]) < 0.01 && Math.abs(r.size[1] - c.size[1]) < 0.01, `${JSON.stringify(c)}: ${r.size}`);
      assert.equal(r.rendering, 'pixelated');
      assert.ok(Math.abs(r.dx) <= 1 && Math.abs(r.dy) <= 1, `centred: ${JSON.stringify(r)}`);
      assert.equal(r.background, 'rgb(0, 0, 0)');
      await context.close();
    }
  });

  test('the fullscreen button shows the canvas alone, at a whole multiple, and gives the keys back', async () => {
    const {page, context} = await open(`?seed=${SEED}`, {viewport: {width: 1400, height: 1100}});
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement && document.fullscreenElement.id === 'stage');
    const r = await page.evaluate(() => {
      const b = document.getElementById('screen').getBoundingClientRect();
      return {size: [b.width, b.height], screen: [innerWidth, innerHeight], focus: document.activeElement.tagName};
    });
    const k = Math.floor(Math.min(r.screen[0] / 640, r.screen[1] / 480));
    assert.ok(k >= 1, JSON.stringify(r));
    assert.deepEqual(r.size, [640 * k, 480 * k], JSON.stringify(r));
    assert.equal(r.focus, 'BODY', 'the button gave the focus back');
    // Enter types into the gallery, not into the button.
    const koch = figures.find((f) => f.routine === 'koch');
    assert.equal((await draw(page, koch)).cmp.differ, 0);
    await page.evaluate(() => document.exitFullscreen());
    await page.waitForFunction(() => !document.fullscreenElement);
    await context.close();
  });

  test('a page that cannot load its program says so', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`file://${path.join(site, 'index.html')}`);
    await page.waitForSelector('#ended', {state: 'visible'});
    assert.match(await page.textContent('#ended-text'), /^The gallery could not start: .*\n.*only over HTTP/s);
    assert.equal(await page.isVisible('#again'), false, 'no start again into the same error');
    assert.equal(await page.isVisible('#bar'), false, 'a page of its own');
    await page.goto(`${base}no-wasm/`);
    await page.waitForSelector('#ended', {state: 'visible'});
    assert.match(await page.textContent('#ended-text'), /^The gallery could not start: .*vortaniq\.wasm/);
    await context.close();
  });

  test('the screenshot button downloads the screen as a 640 x 480 PNG', async () => {
    const {page, context} = await open(`?seed=${SEED}`, {acceptDownloads: true});
    await draw(page, figures.find((f) => f.routine === 'sier'));
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#shot')]);
    assert.match(download.suggestedFilename(), /^vortaniq-\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d(-\d+)?\.png$/);
    // Several in a row are named apart.
    const names = [download.suggestedFilename()];
    for (let i = 0; i < 3; ++i) {
      const [d] = await Promise.all([page.waitForEvent('download'), page.click('#shot')]);
      names.push(d.suggestedFilename());
    }
    assert.equal(new Set(names).size, names.length, names.join(' '));
    const png = fs.readFileSync(await download.path());
    assert.equal(png.subarray(1, 4).toString(), 'PNG');
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [640, 480]);
    // The downloaded file shows the figure: read back, it is the native picture.
    const url = `data:image/png;base64,${png.toString('base64')}`;
    const same = await page.evaluate(async ([file, expected]) => {
      const load = async (u) => {
        const img = await createImageBitmap(await (await fetch(u)).blob(), {colorSpaceConversion: 'none'});
        const c = new OffscreenCanvas(640, 480).getContext('2d');
        c.drawImage(img, 0, 0);
        return c.getImageData(0, 0, 640, 480).data;
      };
      const [a, b] = [await load(file), await load(expected)];
      return a.every((v, i) => v === b[i]);
    }, [url, picture(figures.find((f) => f.routine === 'sier'))]);
    assert.ok(same, 'the screenshot is the figure');
    // The focus went back to the page: Space still leaves the figure.
    const menu = await page.evaluate(() => menuRows());
    await page.keyboard.press(' ');
    await page.waitForFunction((m) => menuRows() !== m, menu, {polling: 'raf'});
    assert.ok(await page.evaluate(() => menuShown()));
    await context.close();
  });

  // The explanation panel as the page shows it.
  const panelOf = (page) => page.evaluate(() => {
    const q = (sel) => document.querySelector(sel);
    const all = (sel) => [...document.querySelectorAll(sel)];
    const box = q('#panel').getBoundingClientRect();
    return {
      shown: !q('#panel').hidden && box.width > 0 && box.height > 0,
      expanded: q('#explain').getAttribute('aria-expanded'),
      heading: q('#panel h2').textContent,
      paragraphs: all('#panel-text p').map((p) => p.textContent.replace(/\s+/g, ' ')),
      source: q('#panel-source').hidden ? null : q('#panel-source code').textContent,
      lines: all('#panel-source code > *').length,
      marked: all('#panel-source .marked, #panel-source [aria-current]').map((l) => ({text: l.textContent, current: l.getAttribute('aria-current'), cls: l.className})),
      state: all('#panel-state li').map((l) => l.textContent),
      keys: all('#panel-keys dt').map((d) => [d.textContent, d.nextElementSibling.textContent]),
      live: q('#panel-live').textContent,
    };
  });
  const panelShown = async (page, shown, what) => {
    await page.waitForFunction((s) => !document.getElementById('panel').hidden === s, shown, {timeout: 5000})
        .catch(() => assert.fail(`${what}: the panel is ${shown ? 'hidden' : 'shown'}`));
  };
  const headingIs = async (page, want, what) => {
    await page.waitForFunction((w) => document.querySelector('#panel h2').textContent === w, want, {timeout: 10000})
        .catch(async () => assert.fail(`${what}: the heading is "${(await panelOf(page)).heading}", not "${want}"`));
  };
  const kochFile = (ext) => fs.readFileSync(path.join(repo, 'src', 'figures', 'curves', `koch.${ext}`), 'utf8');

  test('F1 and the Explain button show the panel beside the canvas: the keys at the menu, the Koch curve\'s explanation and source; the canvas\'s pixels stay the same', async () => {
    const koch = figures.find((f) => f.routine === 'koch');
    const {page, context, errors} = await open();
    const sizeOf = (sel) => page.evaluate((s) => {
      const b = document.querySelector(s).getBoundingClientRect();
      return {left: b.left, right: b.right, top: b.top, bottom: b.bottom, width: b.width, height: b.height};
    }, sel);
    const alone = await sizeOf('#screen');
    let p = await panelOf(page);
    assert.equal(p.shown, false, 'hidden at first');
    assert.equal(p.expanded, 'false');

    // At the menu: the keys, the page's own among them.
    await page.keyboard.press('F1');
    await headingIs(page, 'Keys', 'F1 at the menu');
    p = await panelOf(page);
    assert.equal(p.shown, true);
    assert.equal(p.expanded, 'true');
    assert.equal(p.source, null, 'no source at the menu');
    assert.deepEqual(p.state, []);
    const keys = new Map(p.keys);
    for (const k of ['F1', 'F5', 'F9']) assert.ok(keys.get(k), `the key ${k} in ${JSON.stringify(p.keys)}`);
    assert.match(keys.get('F1'), /panel/);

    // The Koch curve, drawn with the panel shown: its heading, its explanation paragraph by
    // paragraph, its whole source a line an element; the canvas the export's picture, at a
    // whole multiple in the room beside the panel.
    const r = await draw(page, koch);
    assert.equal(r.cmp.differ, 0, `the canvas with the panel: first ${JSON.stringify(r.cmp.first)}`);
    await headingIs(page, '17 · Koch Curve', 'the Koch curve');
    p = await panelOf(page);
    const text = kochFile('md').trim();
    const firstParagraph = text.split(/\n\s*\n/)[0];
    const firstSentence = firstParagraph.slice(0, firstParagraph.indexOf('. ') + 1 || undefined);
    assert.ok(p.paragraphs[0].startsWith(firstSentence), `"${p.paragraphs[0]}" begins with "${firstSentence}"`);
    assert.deepEqual(p.paragraphs, text.split(/\n\s*\n/).map((t) => t.replaceAll('`', '').replace(/\s+/g, ' ')));
    const source = kochFile('cpp');
    assert.equal(p.source, source);
    assert.equal(p.lines, source.split('\n').length - 1);
    assert.equal(p.marked.length, 1, 'the latest call\'s line marked');
    assert.ok(p.marked[0].text.includes('f_lineto('), JSON.stringify(p.marked));
    assert.deepEqual(await page.getAttribute('#panel', 'aria-labelledby'), 'panel-heading');
    assert.ok(await page.getByRole('heading', {level: 2, name: '17 · Koch Curve'}).isVisible(), 'a heading a screen reader finds');
    const [canvas, panel, stage] = [await sizeOf('#screen'), await sizeOf('#panel'), await sizeOf('#stage')];
    const k = Math.floor(Math.min(stage.width / 640, stage.height / 480));
    assert.ok(k >= 1 && canvas.width === 640 * k && canvas.height === 480 * k, `a whole multiple in ${JSON.stringify(stage)}: ${JSON.stringify(canvas)}`);
    assert.ok(canvas.width < alone.width, `smaller than alone (${alone.width})`);
    assert.ok(canvas.right <= panel.left && panel.right <= 1400 && panel.top >= 0, `beside: ${JSON.stringify({canvas, panel})}`);
    // The text is there to select.
    const selected = await page.evaluate(() => {
      const range = document.createRange();
      range.selectNodeContents(document.querySelector('#panel-text p'));
      getSelection().removeAllRanges();
      getSelection().addRange(range);
      const t = getSelection().toString();
      getSelection().removeAllRanges();
      return t;
    });
    assert.equal(selected.replace(/\s+/g, ' '), p.paragraphs[0]);

    // F1 is no key of the gallery's: hidden and shown again, the figure is still there (the
    // speed shown anew says the program has taken the keys since).
    await page.keyboard.press('F1');
    await panelShown(page, false, 'F1 again');
    assert.deepEqual(await sizeOf('#screen'), alone, 'the canvas alone again');
    await page.keyboard.press('F1');
    await page.keyboard.press('F9');
    await page.waitForFunction(() => document.getElementById('speed').textContent === 'Speed: vintage');
    assert.equal((await page.evaluate((u) => compareWith(u), picture(koch))).differ, 0, 'the figure after F1, F1');
    assert.equal((await panelOf(page)).heading, '17 · Koch Curve');
    assert.deepEqual(await page.evaluate(() => __prevented.filter(([k]) => k === 'F1')), [['F1', true], ['F1', true], ['F1', true]], 'not the browser\'s help');

    // The button hides and shows it, and says so.
    await page.click('#explain');
    p = await panelOf(page);
    assert.deepEqual([p.shown, p.expanded], [false, 'false'], 'the button hides it');
    await page.click('#explain');
    p = await panelOf(page);
    assert.deepEqual([p.shown, p.expanded, p.heading], [true, 'true', '17 · Koch Curve'], 'the button shows it');
    assert.equal(await page.evaluate(() => document.activeElement.tagName), 'BODY', 'the button gave the focus back');
    // The menu again: its keys.
    await page.keyboard.press(' ');
    await headingIs(page, 'Keys', 'the menu again');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the panel follows the slow Koch curve step by step: the marked line in sight, the state, the live line at most once a second', async () => {
    const total = stepsOf('koch');
    const {page, context, errors} = await open(`?seed=${SEED}&speed=slow`);
    await page.keyboard.press('F1');
    await headingIs(page, 'Keys', 'F1 at the menu');
    await page.keyboard.press('F5');
    await page.keyboard.type('17');
    await page.keyboard.press('Enter');
    await statusIs(page, stepLine(0, total, true), 'begun paused');
    await headingIs(page, '17 · Koch Curve', 'the Koch curve');
    const source = kochFile('cpp').split('\n');
    const lineOf = (call) => source.find((l) => l.includes(`${call}(`) && !l.includes('//')).trim();
    // Where the stepping stands, in the panel: the marked line and the state's first line.
    const at = async (k, call, what) => {
      await statusIs(page, stepLine(k, total, true), what);
      await page.waitForFunction((w) => (document.querySelector('#panel-state li') || {}).textContent === w, `step ${grouped(k)} of ${grouped(total)}`, {timeout: 5000})
          .catch(async () => assert.fail(`${what}: the state is ${JSON.stringify((await panelOf(page)).state)}`));
      const p = await panelOf(page);
      if (!call) {
        assert.deepEqual(p.marked, [], `${what}: no line marked`);
        return p;
      }
      assert.equal(p.marked.length, 1, `${what}: ${JSON.stringify(p.marked)}`);
      assert.equal(p.marked[0].text.trim(), lineOf(call), what);
      assert.equal(p.marked[0].current, 'true', what);
      assert.match(p.marked[0].cls, /\bmarked\b/, what);
      // In sight within the source's box; neither the page nor the panel moved.
      const sight = await page.evaluate(() => {
        const line = document.querySelector('#panel-source .marked').getBoundingClientRect();
        const box = document.getElementById('panel-source').getBoundingClientRect();
        return {inside: line.top >= box.top && line.bottom <= box.bottom, scrolled: document.getElementById('panel-source').scrollTop,
                page: document.scrollingElement.scrollTop, panel: document.getElementById('panel').scrollTop,
                boxInView: box.top >= 0 && box.bottom <= innerHeight};
      });
      assert.deepEqual([sight.inside, sight.page, sight.panel, sight.boxInView], [true, 0, 0, true], `${what}: ${JSON.stringify(sight)}`);
      return {...p, scrolled: sight.scrolled};
    };
    await at(0, null, 'step 0');
    await page.keyboard.press('F6');
    await at(1, 'f_line', 'step 1');
    await page.keyboard.press('F6');
    const second = await at(2, 'f_lineto', 'step 2');
    assert.ok(second.scrolled > 0, 'the source scrolled to the f_lineto line, low in the routine');
    assert.match(second.state.join('\n'), /f_lineto\(/, 'the latest call in the state');
    await page.keyboard.press('F4');
    await at(1, 'f_line', 'one step back');

    // The live line over a quick run of steps: it follows, but changes at most once a second,
    // and the last line is said in the end.
    await page.evaluate(() => {
      window.__live = [];
      new MutationObserver((records) => records.forEach(() => __live.push({at: performance.now(), text: document.getElementById('panel-live').textContent})))
          .observe(document.getElementById('panel-live'), {childList: true, characterData: true, subtree: true});
      window.__liveFrom = performance.now();
    });
    // Three runs of ten quick steps, each run's last line awaited in the region.
    const rounds = 3, presses = 10;
    let k = 1;
    for (let r = 0; r < rounds; ++r) {
      for (let i = 0; i < presses; ++i) {
        await page.keyboard.press('F6');
        await statusIs(page, stepLine(++k, total, true), `run ${r + 1}, F6 number ${i + 1}`);
      }
      const last = `step ${grouped(k)} of ${grouped(total)}: f_lineto at pixel (`;
      await page.waitForFunction((w) => document.getElementById('panel-live').textContent.startsWith(w), last, {timeout: 5000})
          .catch(async () => assert.fail(`run ${r + 1}: the live line is "${(await panelOf(page)).live}", not "${last}…"`));
    }
    const live = await page.evaluate(() => ({changes: __live, span: performance.now() - __liveFrom}));
    const said = live.changes.map((c) => c.text);
    assert.ok(said.length >= rounds, `the live line followed the steps: ${JSON.stringify(said)}`);
    // Changes a second apart or more, all within the span watched.
    assert.ok(said.length <= Math.floor(live.span / 1000) + 1, `${said.length} changes in ${live.span.toFixed(0)} ms: ${JSON.stringify(live.changes)}`);
    assert.ok(said.length < rounds * presses / 2, `${said.length} changes for ${rounds * presses} steps`);
    for (const t of said) assert.match(t, new RegExp(`^step [\\d,]+ of ${grouped(total)}: f_line(to)? at pixel \\(\\d+, \\d+\\)$`));
    // The announced line agrees with the panel's state lines.
    const p = await panelOf(page);
    const pixel = p.live.match(/pixel \(\d+, \d+\)/)[0];
    assert.ok(p.state.some((l) => l.includes(pixel)), `${pixel} in ${JSON.stringify(p.state)}`);
    assert.deepEqual(await page.getAttribute('#panel-live', 'aria-live'), 'polite');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the panel lies below the canvas on a phone and on an upright screen, and the canvas keeps its sizing', async () => {
    const cases = [
      {what: 'a phone', options: {viewport: {width: 390, height: 844}, hasTouch: true, isMobile: true}, below: true},
      {what: 'an upright screen', options: {viewport: {width: 1200, height: 1600}}, below: true},
      {what: 'a wide screen', options: {viewport: {width: 2000, height: 1100}}, below: false},
    ];
    for (const c of cases) {
      const {page, context, errors} = await open(`?seed=${SEED}`, c.options);
      const boxes = () => page.evaluate(() => Object.fromEntries(['screen', 'stage', 'panel'].map((id) => {
        const b = document.getElementById(id).getBoundingClientRect();
        return [id, {left: b.left, right: b.right, top: b.top, bottom: b.bottom, width: b.width, height: b.height}];
      })));
      const alone = (await boxes()).screen;
      if (c.options.hasTouch) await page.locator('#explain').tap();
      else await page.click('#explain');
      await headingIs(page, 'Keys', c.what);
      const b = await boxes();
      const {width, height} = c.options.viewport;
      const what = `${c.what}: ${JSON.stringify(b)}`;
      if (c.below) assert.ok(b.panel.top >= b.screen.bottom && b.panel.left >= 0 && b.panel.right <= width, what);
      else assert.ok(b.panel.left >= b.screen.right && b.panel.top >= 0 && b.panel.right <= width, what);
      assert.ok(b.panel.bottom <= height && b.panel.height >= 100, `the panel within the page: ${what}`);
      // The canvas: the largest whole multiple in the room left, or on a phone the largest
      // 4:3 size.
      const k = Math.floor(Math.min(b.stage.width / 640, b.stage.height / 480));
      if (k >= 1) assert.deepEqual([b.screen.width, b.screen.height], [640 * k, 480 * k], what);
      else assert.ok(Math.abs(b.screen.width * 3 - b.screen.height * 4) < 4 && b.screen.width <= b.stage.width && b.screen.height <= b.stage.height, what);
      if (c.options.hasTouch) await page.locator('#explain').tap();
      else await page.click('#explain');
      await panelShown(page, false, c.what);
      assert.deepEqual((await boxes()).screen, alone, `${c.what}: the canvas as before`);
      assert.deepEqual(errors, []);
      await context.close();
    }
  });
});

// A phone, keys of every kind, the address, sound and idling, offline, assistive technology.
describe('the page for everyone', () => {
  const byRoutine = (r) => figures.find((f) => f.routine === r);
  const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, hasTouch: true, isMobile: true};
  const sideways = {...phone, viewport: {width: 844, height: 390}};

  // Writes a pattern with a colour of its own in each of the canvas's 640 columns, takes the
  // picture the browser shows, and says which columns cannot be found in its middle row.
  async function missingColumns(page) {
    await page.evaluate(() => {
      const c = document.getElementById('screen').getContext('2d');
      const img = c.createImageData(640, 480);
      for (let i = 0; i < img.data.length; i += 4) {
        const x = (i / 4) % 640;
        img.data.set([x & 255, 64 + (x >> 8) * 64, 200, 255], i);
      }
      c.putImageData(img, 0, 0);
    });
    const png = await page.locator('#screen').screenshot({scale: 'device'});
    return page.evaluate(async (url) => {
      const image = await createImageBitmap(await (await fetch(url)).blob(), {colorSpaceConversion: 'none'});
      const off = new OffscreenCanvas(image.width, image.height).getContext('2d');
      off.drawImage(image, 0, 0);
      const row = off.getImageData(0, image.height >> 1, image.width, 1).data;
      const seen = new Set();
      for (let i = 0; i < row.length; i += 4) {
        if (row[i + 2] === 200 && (row[i + 1] - 64) % 64 === 0) seen.add(row[i] + ((row[i + 1] - 64) / 64) * 256);
      }
      const missing = [];
      for (let x = 0; x < 640; ++x) if (!seen.has(x)) missing.push(x);
      return {width: image.width, missing};
    }, `data:image/png;base64,${png.toString('base64')}`);
  }

  test('a phone: the picture fills the width upright, the pad beside it sideways, every column shown, fullscreen keeps the pad', async () => {
    for (const [what, options] of [['upright', phone], ['sideways', sideways]]) {
      const {page, context, errors} = await open(`?seed=${SEED}`, options);
      const box = await page.locator('#screen').boundingBox();
      const pad = await page.locator('#pad').boundingBox();
      const {width, height} = options.viewport;
      log(`a phone ${what} (${width} x ${height}, ratio 3): the canvas ${box.width.toFixed(1)} x ${box.height.toFixed(1)}`);
      if (what === 'upright') assert.ok(box.width >= 0.9 * width, `${what}: ${JSON.stringify(box)}`);
      else {
        assert.ok(box.height >= 0.9 * height, `${what}: ${JSON.stringify(box)}`);
        assert.ok(pad.x >= box.x + box.width && pad.x + pad.width <= width && pad.y + pad.height <= height,
                  `the pad beside the canvas, within the screen: ${JSON.stringify({box, pad})}`);
      }
      assert.equal(await page.isVisible('.hint-touch'), true);
      assert.equal(await page.isVisible('.hint-keys'), false, 'no function keys named on a phone');
      const shown = await missingColumns(page);
      assert.deepEqual(shown.missing, [], `${what}: every column in the ${shown.width} real pixels`);
      // The pad works the gallery.
      for (const key of ['1', '7']) await page.locator('#pad button').filter({hasText: new RegExp(`^${key}$`)}).tap();
      await page.locator('#pad [aria-label=Enter]').tap();
      await page.waitForFunction(() => __tones.length >= 2, null, {polling: 10});
      assert.equal((await page.evaluate((u) => compareWith(u), picture(byRoutine('koch')))).differ, 0, `${what}: the Koch curve`);
      // Fullscreen keeps the pad and a way out.
      await page.locator('#fullscreen').tap();
      // The page lays itself out for fullscreen on the change's event, which comes after the
      // element is set: wait for its mark.
      await page.waitForFunction(() => document.fullscreenElement === document.documentElement &&
                                       document.body.classList.contains('full'));
      for (const id of ['#pad', '#unfull', '#screen']) assert.equal(await page.isVisible(id), true, `${what}: ${id} in fullscreen`);
      const inFull = await page.locator('#pad').boundingBox();
      assert.ok(inFull.y + inFull.height <= height + 0.5 && inFull.x + inFull.width <= width + 0.5, `${what}: the pad within the screen`);
      await page.locator('#unfull').tap();
      await page.waitForFunction(() => !document.fullscreenElement && !document.body.classList.contains('full'));
      assert.deepEqual(errors, []);
      await context.close();
    }
    // At a ratio of 1 the phone has fewer real pixels than the screen has columns: scaled
    // smoothly, each column blends into its neighbours instead of some being dropped.
    const {page, context} = await open(`?seed=${SEED}`, {...phone, deviceScaleFactor: 1});
    const r = await page.evaluate(() => {
      const s = document.getElementById('screen');
      return {width: s.getBoundingClientRect().width, rendering: getComputedStyle(s).imageRendering};
    });
    assert.ok(r.width >= 0.9 * 390 && r.rendering === 'auto', JSON.stringify(r));
    await context.close();
  });

  test('the browser keeps its shortcuts and Tab; the buttons take the focus; the digit row and other scripts type digits', async () => {
    const {page, context, errors} = await open();
    const draws = async (keys, routine) => {
      const n = await page.evaluate(() => __tones.length);
      await keys();
      await page.waitForFunction((k) => __tones.length >= k + 2, n, {polling: 10});
      assert.equal((await page.evaluate((u) => compareWith(u), picture(byRoutine(routine)))).differ, 0, routine);
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => menuShown(), null, {polling: 'raf'});
    };
    // Keys as other layouts and scripts send them.
    const cdp = await context.newCDPSession(page);
    const send = async (key, code = '') => {
      for (const type of ['keyDown', 'keyUp']) await cdp.send('Input.dispatchKeyEvent', {type, key, code, text: type === 'keyDown' ? key : undefined});
    };
    // A French keyboard's digit row without Shift: "&" and "è" on the 1 and the 7.
    await draws(async () => { await send('&', 'Digit1'); await send('è', 'Digit7'); await page.keyboard.press('Enter'); }, 'koch');
    // Arabic-Indic 3 4, full-width 1 7.
    await draws(async () => { await send('٣'); await send('٤'); await page.keyboard.press('Enter'); }, 'sier');
    await draws(async () => { await send('１'); await send('７'); await page.keyboard.press('Enter'); }, 'koch');
    // The browser's shortcuts are left to it.
    await page.evaluate(() => {
      window.__left = [];
      window.addEventListener('keydown', (e) => __left.push([e.key, e.defaultPrevented]));
    });
    for (const k of ['Alt+ArrowRight', 'Alt+d', 'Alt+f', 'Alt+Home', 'Alt+1', 'Control+l']) await page.keyboard.press(k);
    assert.deepEqual(await page.evaluate(() => __left.filter(([k, p]) => p && !/^(Alt|Control)$/.test(k))), [], 'none taken');
    // Tab goes through the buttons, each with a visible focus; Enter on one is its own.
    const reached = new Set();
    for (let i = 0; i < 40 && !reached.has('copy'); ++i) {
      await page.keyboard.press('Tab');
      const f = await page.evaluate(() => {
        const a = document.activeElement, st = getComputedStyle(a);
        return {id: a.id || a.dataset.step || a.tagName, ring: st.outlineStyle !== 'none' && parseFloat(st.outlineWidth) >= 2};
      });
      assert.ok(f.ring, `a visible focus on ${f.id}`);
      reached.add(f.id);
    }
    for (const id of ['pause', 'explain', 'speed', 'fullscreen', 'shot', 'sound', 'copy']) assert.ok(reached.has(id), `Tab reaches ${id}: ${[...reached]}`);
    await page.focus('#speed');
    const tones = await page.evaluate(() => __tones.length);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('speed').textContent === 'Speed: vintage');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'explain', 'Shift+Tab goes back');
    assert.equal(await page.evaluate(() => __tones.length), tones, 'Enter typed nothing into the gallery');
    // Alt+Left is left to the browser, which goes back with it.
    await page.keyboard.press('Alt+ArrowLeft');
    assert.deepEqual(await page.evaluate(() => __left.at(-1)), ['ArrowLeft', false]);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the address names what is shown, and opens it again; bad parameters are said; embedded, the canvas alone', async () => {
    const mira = byRoutine('mira');
    const {page, context, errors} = await open(`?figure=${mira.number}&seed=${SEED}`);
    await page.waitForFunction(() => __tones.length >= 2, null, {polling: 10});
    assert.equal((await page.evaluate((u) => compareWith(u), picture(mira))).differ, 0, 'the figure asked for');
    assert.equal(new URL(page.url()).search, `?figure=${mira.number}&seed=${SEED}`);
    assert.match(await page.title(), new RegExp(`^${mira.number} Orbits Of Mira's System`));
    const length = await page.evaluate(() => history.length);
    // A random figure after another: its seed is the generator's state as it began.
    await page.keyboard.press(' ');
    await page.waitForFunction(() => menuShown(), null, {polling: 'raf'});
    assert.equal(new URL(page.url()).search, `?seed=${SEED}`, 'the menu');
    for (const f of [byRoutine('pythtd'), byRoutine('dust')]) {
      const n = await page.evaluate(() => __tones.length);
      await page.keyboard.type(String(f.number));
      await page.keyboard.press('Enter');
      await page.waitForFunction((k) => __tones.length >= k + 2, n, {polling: 10});
    }
    const link = new URL(page.url());
    const seed = Number(link.searchParams.get('seed'));
    assert.equal(link.searchParams.get('figure'), String(byRoutine('dust').number));
    assert.notEqual(seed, SEED, 'the generator moved on');
    assert.equal(await page.textContent('#seed'), `seed ${seed}`);
    assert.equal(await page.evaluate(() => history.length), length, 'no entries added: Back leaves the page');
    const hash = () => page.evaluate(() => menuRows());
    const want = await hash();
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    await page.click('#copy');
    await page.waitForFunction((u) => navigator.clipboard.readText().then((t) => t === u), page.url());
    // The shared link draws the same picture.
    const again = await open(link.search);
    await again.page.waitForFunction(() => __tones.length >= 2, null, {polling: 10});
    assert.equal(await again.page.evaluate(() => menuRows()), want, 'the same dust');
    await again.context.close();
    assert.deepEqual(errors, []);
    await context.close();

    // Bad parameters are said, and the menu shows.
    const bad = await open('?seed=abc&speed=fast&figure=99');
    const said = await bad.page.textContent('#notice');
    for (const w of ['"seed=abc"', '"speed=fast"', '"figure=99"']) assert.ok(said.includes(w), said);
    assert.equal(await bad.page.isVisible('#notice'), true);
    await bad.context.close();

    // Embedded: the canvas alone, as large as the frame allows.
    const embed = await open(`?seed=${SEED}&embed`, {viewport: {width: 800, height: 600}});
    assert.equal(await embed.page.isVisible('#bar'), false);
    const box = await embed.page.locator('#screen').boundingBox();
    assert.ok(box.width >= 790, JSON.stringify(box));
    await embed.context.close();
  });

  test('sound on and off, remembered; the audio rests between beeps; an idle page wakes for nothing', async () => {
    const {page, context, errors} = await open();
    const koch = byRoutine('koch');
    await draw(page, koch);
    await page.waitForFunction(() => __contexts[0].state === 'suspended');
    const runs = () => page.evaluate(() => __audioStates.filter((s) => s === 'running').length);
    const ran = await runs();
    assert.ok(ran >= 1);
    // Off with F10: the tones go on, the sound does not.
    await page.keyboard.press('Escape');
    await page.keyboard.press('F10');
    assert.equal(await page.textContent('#sound'), 'Sound: off');
    assert.deepEqual((await draw(page, koch)).tones, [1000, 0]);
    assert.equal(await runs(), ran, 'no sound while off');
    // Idle: at the figure shown, then at the menu, no frame drawn and no timer set. The
    // processor time is logged: the page's main thread (CDP Performance), and every process
    // of the browser (the audio's among them), after the activity before has settled, against
    // an empty page with a canvas measured alone.
    const processes = await browser.newBrowserCDPSession();
    const idle = async (p) => {
      const cdp = await p.context().newCDPSession(p);
      await cdp.send('Performance.enable');
      const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
      const all = async () => (await processes.send('SystemInfo.getProcessInfo')).processInfo.reduce((t, q) => t + q.cpuTime, 0);
      await p.waitForTimeout(2000);
      const [m0, c0, counts] = [await metrics(), await all(), await p.evaluate(() => [__frames, __timers])];
      await p.waitForTimeout(3000);
      const [m1, c1, later] = [await metrics(), await all(), await p.evaluate(() => [__frames, __timers])];
      const s = m1.Timestamp - m0.Timestamp;
      return {main: (m1.TaskDuration - m0.TaskDuration) / s, all: (c1 - c0) / s, frames: later[0] - counts[0], timers: later[1] - counts[1]};
    };
    const shown = await idle(page);
    await page.keyboard.press(' ');
    await page.waitForFunction(() => menuShown(), null, {polling: 'raf'});
    const menu = await idle(page);
    for (const [what, r] of [['the figure shown', shown], ['the menu', menu]]) {
      assert.deepEqual([r.frames, r.timers], [0, 0], `${what}: frames and timers while idle`);
    }
    assert.equal(await page.evaluate(() => __contexts[0].state), 'suspended', 'no audio while idle');
    // Remembered: the next visit starts with the sound off.
    const next = await context.newPage();
    await next.goto(`${base}site/?seed=${SEED}`);
    assert.equal(await next.textContent('#sound'), 'Sound: off');
    assert.deepEqual(errors, []);
    await context.close();
    const other = await browser.newContext();
    const blank = await other.newPage();
    await blank.setContent('<canvas width="640" height="480"></canvas>');
    await blank.evaluate(() => { window.__frames = 0; window.__timers = 0; });
    const empty = await idle(blank);
    await other.close();
    const pct = (r) => `${(r.main * 100).toFixed(2)} % main thread, ${(r.all * 100).toFixed(2)} % all processes`;
    log(`idle: the figure shown ${pct(shown)}; the menu ${pct(menu)}; an empty page with a canvas ${pct(empty)}`);
  });

  test('after one visit the page opens offline', async () => {
    const {page, context, errors} = await open();
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      while (!navigator.serviceWorker.controller) await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, {once: true}));
    });
    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => menuShown(), null, {polling: 'raf'});
    // Drawn offline; compared with the native picture once the network is back.
    await page.keyboard.type('17');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => __tones.length >= 2, null, {polling: 10});
    await context.setOffline(false);
    assert.equal((await page.evaluate((u) => compareWith(u), picture(byRoutine('koch')))).differ, 0, 'drawn offline');
    await context.close();
    assert.deepEqual(errors.filter((e) => !/ERR_INTERNET_DISCONNECTED/.test(e)), []);
  });

  test('assistive technology reads the menu, the figure shown, the end; the chrome has contrast; no JavaScript, a page of its own', async () => {
    const {page, context} = await open();
    const tree = await page.locator('body').ariaSnapshot();
    for (const f of figures) {
      const title = await page.evaluate((n) => document.querySelector(`#menu-list li[data-number="${n}"]`)?.textContent, f.number);
      assert.ok(title && tree.includes(title), `figure ${f.number} in the tree: ${title}`);
    }
    assert.match(tree, /img "The gallery's menu"/);
    await draw(page, byRoutine('koch'));
    assert.equal(await page.textContent('#announce'), 'Figure 17: Koch Curve');
    assert.match(await page.locator('body').ariaSnapshot(), /img "Figure 17: Koch Curve"/);
    assert.equal(await page.title(), '17 Koch Curve · vortaniq');
    // Contrast of the chrome: text 4.5:1, the buttons' edges 3:1.
    const worst = await page.evaluate(() => {
      const rgb = (c) => c.match(/[\d.]+/g).slice(0, 3).map(Number);
      const lum = (c) => rgb(c).map((v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; })
                                .reduce((s, v, i) => s + v * [0.2126, 0.7152, 0.0722][i], 0);
      const ratio = (a, b) => { const [x, y] = [lum(a), lum(b)].sort((p, q) => q - p); return (x + 0.05) / (y + 0.05); };
      const page = getComputedStyle(document.body).backgroundColor;
      const out = [];
      for (const b of document.querySelectorAll('#bar button')) {
        const st = getComputedStyle(b);
        out.push({what: 'text', r: ratio(st.color, st.backgroundColor)}, {what: 'edge', r: ratio(st.borderTopColor, page)});
      }
      for (const t of document.querySelectorAll('#bar span, #bar kbd')) out.push({what: 'text', r: ratio(getComputedStyle(t).color, page)});
      return out.filter((o) => o.r < (o.what === 'text' ? 4.5 : 3));
    });
    assert.deepEqual(worst, []);
    // The end dialog has its name.
    await page.keyboard.type('0');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => __tones.length >= 4);
    await page.keyboard.press('x');
    await page.getByRole('dialog', {name: 'The gallery has ended.'}).waitFor();
    await context.close();

    const off = await browser.newContext({javaScriptEnabled: false});
    const bare = await off.newPage();
    await bare.goto(`${base}site/`);
    assert.equal(await bare.isVisible('#nojs'), true);
    assert.match(await bare.textContent('#nojs'), /needs JavaScript/);
    for (const id of ['#bar', '#screen', '#pad']) assert.equal(await bare.isVisible(id), false, id);
    await off.close();
  });
});
