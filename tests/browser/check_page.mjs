// Opens a page of dxtally in Debian's chromium and checks what a reader and a
// scraper get from it:
//
//   node check_page.mjs PAGE.html EXPECTED.json [SHOT_DIR]
//
// EXPECTED.json is an object of data-key to value: the figures the page must
// carry, each with that value, and no others. At 1280 and 390 px wide the page must not be
// blank and must not overflow sideways; it must log no console error, make
// no request, hold its Content-Security-Policy, change colours in the dark
// scheme and fit A4 when printed. No two series of one chart may share a
// colour (the days' small charts hold one series each, on one scale), and a
// heatmap's "0" must stand clearly apart from its lightest shade in either
// scheme. With EXPECT_TITLE and EXPECT_PERIOD in the environment, the page's
// heading must be that title and its header must state that period, to the
// minute. EXPECT_REFRESH, the seconds of the page's --refresh (empty or unset
// for a page made without), must be the page's one meta refresh and its header
// must then state the next update; without it, neither. SHOT_DIR, where given, receives the screenshots and the A4 PDF.
// Exit status 0 when all holds, else 1 with one line per fault.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const [pagePath, expectedPath, shotDir] = process.argv.slice(2);
if (!pagePath || !expectedPath) {
  console.error('usage: node check_page.mjs PAGE.html EXPECTED.json [SHOT_DIR]');
  process.exit(2);
}
const expected = JSON.parse(readFileSync(expectedPath, 'utf8'));
const pageUrl = pathToFileURL(resolve(pagePath)).href;
const faults = [];

// A4 less the page's 12 mm margins on each side, at 96 px to the inch.
const kA4ContentWidth = Math.floor(((210 - 24) / 25.4) * 96);

const profile = mkdtempSync(join(tmpdir(), 'dxtally-chromium-'));
const args = [
  // puppeteer adds --headless itself.
  '--disable-gpu',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  `--user-data-dir=${profile}`,
];
// Chromium will not start its sandbox as root (CI runs as root).
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');

const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
try {
  const page = await browser.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') faults.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => faults.push(`page error: ${error.message}`));
  page.on('request', (request) => {
    if (request.url() !== pageUrl) faults.push(`request: ${request.url()}`);
  });

  const scheme = async (value) => {
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value }]);
    return page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  };
  const checkWidth = async (label) => {
    const [scrollWidth, clientWidth] = await page.evaluate(() => [
      document.documentElement.scrollWidth,
      document.documentElement.clientWidth,
    ]);
    if (scrollWidth !== clientWidth) {
      faults.push(`${label}: overflows sideways: scrollWidth ${scrollWidth}, clientWidth ${clientWidth}`);
    }
    const wide = await page.evaluate(() =>
      [...document.querySelectorAll('header, section, figure, svg, .scroll')]
        .filter((e) => e.getBoundingClientRect().right > document.documentElement.clientWidth + 0.5)
        .map((e) => e.getAttribute('aria-label') || e.className || e.tagName).slice(0, 5));
    for (const name of wide) faults.push(`${label}: ${name} reaches past the page's width`);
  };

  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(pageUrl, { waitUntil: 'load' });
  const policy = await page.evaluate(
    () => document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content ?? '');
  if (!policy.includes("default-src 'none'")) faults.push(`no Content-Security-Policy of default-src 'none': "${policy}"`);

  const light = await scheme('light');
  const dark = await scheme('dark');
  if (light === dark) faults.push(`the dark scheme has the light scheme's background ${light}`);
  await scheme('light');

  // Series of one chart: each its own colour. A bar's colour is its fill,
  // a line's its stroke.
  const charts = await page.evaluate(() =>
    [...document.querySelectorAll('svg')].map((svg) => {
      const series = {};
      for (const e of svg.querySelectorAll('[data-series]')) {
        const line = e.querySelector('polyline');
        series[e.dataset.series] = line ? getComputedStyle(line).stroke : getComputedStyle(e).fill;
      }
      return { label: svg.getAttribute('aria-label'), series };
    }));
  for (const chart of charts) {
    const byColour = {};
    for (const [name, colour] of Object.entries(chart.series)) (byColour[colour] ??= []).push(name);
    for (const [colour, names] of Object.entries(byColour)) {
      if (names.length > 1) faults.push(`${chart.label}: series ${names.join(', ')} share the colour ${colour}`);
    }
  }
  const multiples = await page.evaluate(() =>
    [...document.querySelectorAll('.multiples svg')].map((svg) => ({
      series: svg.querySelectorAll('[data-series]').length,
      top: [...svg.querySelectorAll('text')].map((t) => t.textContent).filter((t) => /^[0-9,]+$/.test(t)),
    })));
  for (const chart of multiples) {
    if (chart.series !== 1) faults.push(`a small chart of the days holds ${chart.series} series`);
  }
  if (new Set(multiples.map((chart) => chart.top.join(' '))).size > 1) {
    faults.push(`the days' small charts have different scales: ${[...new Set(multiples.map((c) => c.top.join(' ')))]}`);
  }
  // WCAG's relative luminance of an rgb() colour, and the contrast of two.
  const luminance = (colour) => {
    const [r, g, b] = colour.match(/[0-9.]+/g).slice(0, 3).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const contrast = (a, b) => {
    const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
  };
  for (const value of ['light', 'dark']) {
    await scheme(value);
    // A legend lists only the shades its counts take, so each shade is
    // looked at in a swatch of its own, made for the check.
    const [none, fewest] = await page.evaluate(() =>
      ['h0', 'h1'].map((shade) => {
        const swatch = document.createElement('span');
        swatch.className = `swatch ${shade}`;
        document.body.append(swatch);
        const colour = getComputedStyle(swatch).backgroundColor;
        swatch.remove();
        return colour;
      }));
    if (contrast(none, fewest) < 1.4) {
      faults.push(`${value} scheme: a heatmap's 0 (${none}) and its lightest shade (${fewest}) look alike`);
    }
  }
  await scheme('light');

  const wantTitle = process.env.EXPECT_TITLE;
  const wantPeriod = process.env.EXPECT_PERIOD;
  const header = await page.evaluate(() => ({
    heading: document.querySelector('h1')?.textContent ?? '',
    title: document.title,
    text: document.querySelector('header')?.textContent ?? '',
  }));
  if (wantTitle !== undefined && header.heading !== wantTitle) faults.push(`the heading is "${header.heading}"`);
  if (wantTitle !== undefined && !header.title.startsWith(`${wantTitle}: `)) faults.push(`the title is "${header.title}"`);
  if (wantPeriod !== undefined && !header.text.includes(wantPeriod)) {
    faults.push(`the header does not state "${wantPeriod}": ${header.text}`);
  }
  // A refresh only where the page was made with one, and then its next update.
  const wantRefresh = process.env.EXPECT_REFRESH ?? '';
  const refreshes = await page.evaluate(() =>
    [...document.querySelectorAll('meta')]
      .filter((meta) => (meta.getAttribute('http-equiv') ?? '').toLowerCase() === 'refresh')
      .map((meta) => meta.getAttribute('content')));
  const wantRefreshes = wantRefresh === '' ? [] : [wantRefresh];
  if (JSON.stringify(refreshes) !== JSON.stringify(wantRefreshes)) {
    faults.push(`meta refresh ${JSON.stringify(refreshes)}, not ${JSON.stringify(wantRefreshes)}`);
  }
  if (header.text.includes('next update expected by') !== (wantRefresh !== '')) {
    faults.push(`the header ${wantRefresh === '' ? 'names' : 'does not name'} the next update: ${header.text}`);
  }
  if (/\d\d:\d\d:\d\d/.test(header.text + header.title)) faults.push(`a time with seconds: ${header.text}`);

  const shots = {};
  for (const width of [1280, 390]) {
    await page.setViewport({ width, height: 800 });
    await checkWidth(`${width} px`);
    shots[width] = await page.screenshot({ fullPage: true });
    if (shotDir) writeFileSync(join(shotDir, `page-${width}.png`), shots[width]);
  }
  if (shotDir) {
    await scheme('dark');
    await page.setViewport({ width: 1280, height: 800 });
    writeFileSync(join(shotDir, 'page-1280-dark.png'), await page.screenshot({ fullPage: true }));
    await scheme('light');
  }

  await page.emulateMediaType('print');
  await page.setViewport({ width: kA4ContentWidth, height: 1000 });
  await checkWidth('A4 print');
  const pdf = await page.pdf({ format: 'A4', printBackground: true });
  if (shotDir) writeFileSync(join(shotDir, 'page-a4.pdf'), pdf);
  await page.emulateMediaType('screen');

  const figures = await page.evaluate(() =>
    Object.fromEntries([...document.querySelectorAll('[data-key]')].map((e) => [e.dataset.key, e.dataset.value])));
  const values = await page.evaluate(() => [...document.querySelectorAll('[data-value]')].map((e) => e.dataset.value));
  const notNumbers = values.filter((v) => !Number.isFinite(Number(v)) || v.trim() === '');
  if (notNumbers.length > 0) faults.push(`data-value that is no number: ${notNumbers.slice(0, 5).join(', ')}`);
  // Both ways: every expected figure stands on the page with its value, and
  // the page carries no figure that was not expected.
  const mismatches = [];
  for (const [key, value] of Object.entries(expected)) {
    if (figures[key] !== undefined && Number(figures[key]) === Number(value)) continue;
    mismatches.push(figures[key] === undefined ? `figure ${key} missing, expected ${value}`
                                               : `figure ${key} is ${figures[key]}, expected ${value}`);
  }
  for (const key of Object.keys(figures)) {
    if (!(key in expected)) mismatches.push(`figure ${key} (${figures[key]}) not expected`);
  }
  faults.push(...mismatches.slice(0, 10));
  if (mismatches.length > 10) faults.push(`... and ${mismatches.length - 10} more figures differ`);

  // A page of one colour is blank. The screenshots are looked at in a page
  // of their own, so that the page under test makes no request for them.
  const viewer = await browser.newPage();
  for (const [width, png] of Object.entries(shots)) {
    const colours = await viewer.evaluate(async (data) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, image.width, image.height).data;
      const seen = new Set();
      for (let i = 0; i < pixels.length && seen.size < 50; i += 4 * 97) {
        seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
      }
      return seen.size;
    }, png.toString('base64'));
    if (colours < 10) faults.push(`${width} px: the screenshot is blank (${colours} colours)`);
  }
  console.log(`checked ${Object.keys(expected).length} figures of ${Object.keys(figures).length} on the page`);
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}

for (const fault of faults) console.error(fault);
process.exit(faults.length === 0 ? 0 : 1);
