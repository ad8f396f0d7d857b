// DuckDB beside the history's readers: the same generated file read with
// read_csv on one thread and its spots counted by a band worked out from the
// frequency by the 2026 plan's edges.
//
//   NODE_PATH=SCRATCH/node_modules node bench/duckdb_bands.cjs rbn|dxspider FILE
// where SCRATCH holds `npm install @duckdb/node-api`.

const { DuckDBInstance } = require('@duckdb/node-api');

const bandOf = (column) => `CASE WHEN ${column} BETWEEN 135.7 AND 137.8 THEN '2200m' WHEN ${column} BETWEEN 472 AND 479 THEN '630m' WHEN ${column} BETWEEN 1800 AND 2000 THEN '160m' WHEN ${column} BETWEEN 3500 AND 4000 THEN '80m' WHEN ${column} BETWEEN 5250 AND 5450 THEN '60m' WHEN ${column} BETWEEN 7000 AND 7300 THEN '40m' WHEN ${column} BETWEEN 10100 AND 10150 THEN '30m' WHEN ${column} BETWEEN 14000 AND 14350 THEN '20m' WHEN ${column} BETWEEN 18068 AND 18168 THEN '17m' WHEN ${column} BETWEEN 21000 AND 21450 THEN '15m' WHEN ${column} BETWEEN 24890 AND 24990 THEN '12m' WHEN ${column} BETWEEN 28000 AND 29700 THEN '10m' WHEN ${column} BETWEEN 50000 AND 54000 THEN '6m' WHEN ${column} BETWEEN 70000 AND 70500 THEN '4m' WHEN ${column} BETWEEN 144000 AND 148000 THEN '2m' WHEN ${column} BETWEEN 420000 AND 450000 THEN '70cm' WHEN ${column} BETWEEN 1240000 AND 1300000 THEN '23cm' WHEN ${column} BETWEEN 10489500 AND 10490000 THEN 'QO-100' ELSE 'out' END`;

async function main() {
  const [format, file] = process.argv.slice(2);
  const instance = await DuckDBInstance.create(':memory:', { threads: '1' });
  const connection = await instance.connect();
  const source = format === 'rbn'
    ? `read_csv('${file}', header = true, ignore_errors = true, columns = {
         'callsign': 'VARCHAR', 'de_pfx': 'VARCHAR', 'de_cont': 'VARCHAR', 'freq': 'DOUBLE', 'band': 'VARCHAR',
         'dx': 'VARCHAR', 'dx_pfx': 'VARCHAR', 'dx_cont': 'VARCHAR', 'mode': 'VARCHAR', 'db': 'INTEGER',
         'date': 'TIMESTAMP', 'speed': 'INTEGER', 'tx_mode': 'VARCHAR'})`
    : `read_csv('${file}', delim = '^', header = false, quote = '', escape = '', ignore_errors = true,
         null_padding = true, columns = {'freq': 'DOUBLE', 'dx': 'VARCHAR', 'time': 'BIGINT', 'comment': 'VARCHAR',
         'spotter': 'VARCHAR', 'c1': 'VARCHAR', 'c2': 'VARCHAR', 'node': 'VARCHAR', 'z1': 'VARCHAR', 'z2': 'VARCHAR',
         'z3': 'VARCHAR', 'z4': 'VARCHAR', 's1': 'VARCHAR', 's2': 'VARCHAR', 'ip': 'VARCHAR'})`;
  const start = process.hrtime.bigint();
  const reader = await connection.runAndReadAll(
    `SELECT ${bandOf('freq')} AS plan_band, count(*) AS spots FROM ${source} GROUP BY 1`);
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  let total = 0;
  let twenty = 0;
  for (const [band, spots] of reader.getRows()) {
    total += Number(spots);
    if (band === '20m') twenty = Number(spots);
  }
  console.log(`duckdb    ${String(total).padStart(9)} spots ${seconds.toFixed(3).padStart(15)} s ` +
              `${(total / seconds / 1e6).toFixed(2).padStart(6)} M spots/s  (20m ${twenty})`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
