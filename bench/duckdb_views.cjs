// DuckDB beside the history's views: the store's count tables and its kept
// spots, exported as CSV, loaded into a DuckDB database file once, and the
// views' questions asked of that file, each time in a fresh instance (the
// file opened, the query run and its rows read, as a view's process does).
//
//   NODE_PATH=SCRATCH/node_modules node bench/duckdb_views.cjs load DB DIR CTY
//     DIR holds class.csv, hour_class_counts.csv, spots.csv and day_counts.csv
//     (empty, or the day counts by call of both sides; see bench/views.sh);
//     CTY is a cty.dat, its prefixes loaded as a table.
//   NODE_PATH=SCRATCH/node_modules node bench/duckdb_views.cjs run DB THREADS RUNS VIEW SINCE UNTIL
//     prints the median milliseconds of RUNS runs, after one not counted.
// where SCRATCH holds `npm install @duckdb/node-api`.

const fs = require('fs');
const { DuckDBInstance } = require('@duckdb/node-api');

// The prefixes of a cty.dat: (prefix, continent, exact), its overrides in
// () [] <> ~~ dropped but a {continent} kept.
function ctyRows(file) {
  const rows = [];
  let continent = '';
  let body = '';
  for (const line of fs.readFileSync(file, 'latin1').split(/\r?\n/)) {
    if (line.length === 0) continue;
    if (!/^\s/.test(line)) {
      continent = line.split(':')[3].trim();
      body = '';
      continue;
    }
    body += line.trim();
    if (!body.endsWith(';')) continue;
    for (let item of body.slice(0, -1).split(',')) {
      item = item.trim();
      if (item === '') continue;
      const own = /\{([A-Z]{2})\}/.exec(item);
      const exact = item.startsWith('=');
      const name = item.replace(/^=/, '').replace(/\(.*?\)|\[.*?\]|<.*?>|\{.*?\}|~.*?~/g, '');
      rows.push([name, own ? own[1] : continent, exact]);
    }
    body = '';
  }
  return rows;
}

async function load(db, dir, cty) {
  fs.rmSync(db, { force: true });
  const instance = await DuckDBInstance.create(db);
  const c = await instance.connect();
  const csv = (name, columns) => `read_csv('${dir}/${name}.csv', header = false, columns = {${columns}})`;
  await c.run(`CREATE TABLE class AS SELECT * FROM ${csv('class', "'id': 'INTEGER', 'band': 'VARCHAR', 'mode': 'VARCHAR', 'skimmer': 'INTEGER'")}`);
  await c.run(`CREATE TABLE hour_class_counts AS SELECT * FROM ${csv('hour_class_counts', "'hour': 'BIGINT', 'class': 'INTEGER', 'spots': 'BIGINT'")}`);
  await c.run(`CREATE TABLE spots AS SELECT * FROM ${csv('spots', "'time': 'BIGINT', 'frequency': 'DOUBLE', 'spotter': 'VARCHAR', 'dx': 'VARCHAR', 'class': 'INTEGER'")}`);
  if (fs.statSync(`${dir}/day_counts.csv`).size > 0) {
    await c.run(`CREATE TABLE day_counts AS SELECT * FROM ${csv('day_counts', "'day': 'BIGINT', 'side': 'INTEGER', 'call': 'VARCHAR', 'class': 'INTEGER', 'spots': 'BIGINT'")}`);
  }
  const prefixes = ctyRows(cty);
  fs.writeFileSync(`${dir}/cty.csv`, prefixes.map((r) => `${r[0]},${r[1]},${r[2]}`).join('\n') + '\n');
  await c.run(`CREATE TABLE cty AS SELECT * FROM ${csv('cty', "'prefix': 'VARCHAR', 'continent': 'VARCHAR', 'exact': 'BOOLEAN'")}`);
  c.closeSync();
  instance.closeSync();
}

// The continent of each distinct call of `calls` (a query of one column
// `call`): its exact entry, else its longest prefix.
const continentOf = (calls) => `
  WITH calls AS (SELECT DISTINCT call FROM (${calls})),
  candidates AS (SELECT call, substr(call, 1, n) AS prefix, n FROM calls, range(1, 8) AS r(n) WHERE n <= length(call)),
  matched AS (
    SELECT calls.call, coalesce(any_value(e.continent), arg_max(p.continent, candidates.n), '?') AS continent
    FROM calls LEFT JOIN cty AS e ON e.exact AND e.prefix = calls.call
    LEFT JOIN candidates ON candidates.call = calls.call
    LEFT JOIN cty AS p ON NOT p.exact AND p.prefix = candidates.prefix
    GROUP BY calls.call)
  SELECT * FROM matched`;

function query(view, since, until) {
  const spots = `(SELECT spots.*, class.band, class.mode, class.skimmer FROM spots JOIN class ON class.id = spots.class
                  WHERE time >= ${since} AND time < ${until})`;
  const counts = `(SELECT hour, band, mode, skimmer, spots FROM hour_class_counts JOIN class ON class.id = hour_class_counts.class
                   WHERE hour >= ${since} AND hour < ${until})`;
  switch (view) {
    case 'bands': return `SELECT band, mode, skimmer, sum(spots) FROM ${counts} GROUP BY ALL`;
    case 'hours': return `SELECT hour % 86400 // 3600 AS h, band, sum(spots) FROM ${counts} GROUP BY ALL`;
    case 'days': return `SELECT hour // 86400 AS d, band, sum(spots) FROM ${counts} GROUP BY ALL`;
    case 'spotters':
      return `SELECT spotter, count(*) AS n, sum(skimmer) FROM ${spots} GROUP BY spotter ORDER BY n DESC, spotter LIMIT 20`;
    case 'dx':
      return `SELECT dx, count(*) AS n, list(DISTINCT band), list(DISTINCT mode) FROM ${spots} GROUP BY dx ORDER BY n DESC, dx LIMIT 20`;
    case 'continents':
      return `WITH s AS ${spots}, places AS (${continentOf('SELECT spotter AS call FROM s UNION ALL SELECT dx FROM s')})
              SELECT 'spotter', p.continent, band, count(*) FROM s JOIN places AS p ON p.call = s.spotter GROUP BY ALL
              UNION ALL SELECT 'dx', p.continent, band, count(*) FROM s JOIN places AS p ON p.call = s.dx GROUP BY ALL`;
    case 'continents-days':
      return `WITH d AS (SELECT day_counts.*, class.band FROM day_counts JOIN class ON class.id = day_counts.class
                         WHERE day >= ${since} AND day < ${until}),
              places AS (${continentOf('SELECT call FROM d')})
              SELECT side, p.continent, band, sum(spots) FROM d JOIN places AS p ON p.call = d.call GROUP BY ALL`;
    default: throw new Error(`no view ${view}`);
  }
}

async function runOnce(db, threads, sql) {
  const start = process.hrtime.bigint();
  const instance = await DuckDBInstance.create(db, { access_mode: 'READ_ONLY', threads: String(threads) });
  const c = await instance.connect();
  const reader = await c.runAndReadAll(sql);
  reader.getRows();
  c.closeSync();
  instance.closeSync();
  return Number(process.hrtime.bigint() - start) / 1e6;
}

async function run(db, threads, runs, view, since, until) {
  const sql = query(view, since, until);
  await runOnce(db, threads, sql);
  const times = [];
  for (let i = 0; i < runs; i++) times.push(await runOnce(db, threads, sql));
  times.sort((a, b) => a - b);
  console.log(times[Math.floor((times.length - 1) / 2)].toFixed(0));
}

const [command, ...args] = process.argv.slice(2);
const done = command === 'load' ? load(...args) : run(args[0], Number(args[1]), Number(args[2]), ...args.slice(3));
done.catch((error) => {
  console.error(error);
  process.exit(1);
});
