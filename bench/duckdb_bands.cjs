// DuckDB beside the history's readers: the same generated file read with
// read_csv on one thread and its spots counted by a band worked out from the
// frequency by the 2026 plan's edges.
//
//   NODE_PATH=SCRATCH/node_modules node bench/duckdb_bands.cjs rbn|dxspider FILE
// where SCRATCH holds `npm install @duckdb/node-api`.

const { DuckDBInstance } = require('@duckdb/node-api');

const { bandOf } = require('./duckdb_plan.cjs');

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
