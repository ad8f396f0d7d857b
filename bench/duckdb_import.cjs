// DuckDB beside the store's import: a CSV of spots loaded into a table of a
// new database file on one thread, with no key. Prints the rows and the
// seconds the load took (the process's start is left out).
//
//   NODE_PATH=SCRATCH/node_modules node bench/duckdb_import.cjs CSV DATABASE
// where SCRATCH holds `npm install @duckdb/node-api`.

const { DuckDBInstance } = require('@duckdb/node-api');

async function main() {
  const [csv, database] = process.argv.slice(2);
  const instance = await DuckDBInstance.create(database);
  const connection = await instance.connect();
  await connection.run('SET threads = 1');
  const start = process.hrtime.bigint();
  await connection.run(`CREATE TABLE spots AS SELECT * FROM read_csv('${csv}', header = false)`);
  await connection.run('CHECKPOINT');
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const reader = await connection.runAndReadAll('SELECT count(*) FROM spots');
  console.log(`${Number(reader.getRows()[0][0])} ${seconds.toFixed(3)}`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
