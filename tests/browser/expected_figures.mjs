// The figures a page of dxtally must carry, from the JSON of `dxtally show`
// for the same period, plan and spotters:
//
//   node expected_figures.mjs DIR > EXPECTED.json
//
// DIR holds bands.json, hours.json, days.json, spotters.json, dx.json,
// continents.json and paths.json, each the output of `dxtally show VIEW
// --json` (paths.json with --from the page's home continent). The result
// is an object of data-key to value, as check_page.mjs takes it.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const dir = process.argv[2];
if (!dir) {
  console.error('usage: node expected_figures.mjs DIR');
  process.exit(2);
}
const view = (name) => JSON.parse(readFileSync(join(dir, `${name}.json`), 'utf8'));
const figures = {};
// Shares stand in the page with six significant digits.
const share = (value) => Number(value.toPrecision(6));

const grid = (prefix, rows, labelKey, total) => {
  for (const row of [...rows, { ...total, [labelKey]: 'total' }]) {
    for (const [column, count] of Object.entries(row.counts)) figures[`${prefix}/${row[labelKey]}/${column}`] = count;
    figures[`${prefix}/${row[labelKey]}/total`] = row.spots;
  }
};

const bands = view('bands');
figures['headline/spots'] = bands.spots;
figures['headline/people'] = bands.people;
figures['headline/skimmers'] = bands.skimmers;
figures['headline/before'] = bands.total.before;
figures['headline/change'] = bands.total.change;
grid('bands', bands.bands, 'band', bands.total);
for (const row of bands.bands) figures[`bands/${row.band}/change`] = row.change;

const hours = view('hours');
grid('hours', hours.hours, 'hour', hours.total);
const days = view('days');
grid('days', days.days, 'day', days.total);

const spotters = view('spotters');
figures['headline/spotters'] = spotters.spotters;
for (const row of spotters.rows) {
  figures[`spotters/${row.call}/spots`] = row.spots;
  figures[`spotters/${row.call}/share`] = share(row.share);
}
const dx = view('dx');
figures['headline/dx'] = dx.calls;
for (const row of dx.rows) {
  figures[`dx/${row.call}/spots`] = row.spots;
  figures[`dx/${row.call}/share`] = share(row.share);
}

const continents = view('continents');
if (continents.cty.error === null) {
  const spotter = continents.spotter_continents;
  grid('continents/spotter', spotter.rows, 'continent', spotter.total);
  const dxContinents = continents.dx_continents;
  grid('continents/dx', dxContinents.rows, 'continent', dxContinents.total);
  for (const row of continents.entities) figures[`entities/${row.prefix}/spots`] = row.spots;
}

// The paths from the page's home continent, each an hour x band grid.
const paths = view('paths');
for (const path of paths.paths) grid(`paths/${path.from}/${path.to}`, path.hours, 'hour', path.total);

process.stdout.write(`${JSON.stringify(figures, null, 1)}\n`);
