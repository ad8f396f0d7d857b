// DuckDB beside `dxtally spots`: the same generated file read on one thread,
// counted, written out as CSV or JSON to /dev/null, or scanned with the
// telnet line's regular expression. Prints the seconds the query took.
//
//   NODE_PATH=SCRATCH/node_modules node bench/duckdb_read.cjs count|csv|json FILE
//   NODE_PATH=SCRATCH/node_modules node bench/duckdb_read.cjs telnet|telnet-prefix FILE
// where SCRATCH holds `npm install @duckdb/node-api`; FILE is a DXSpider
// spots file but for telnet.

const { DuckDBInstance } = require('@duckdb/node-api');
const { bandOf } = require('./duckdb_plan.cjs');

const dxspider = (file) => `read_csv('${file}', delim = '^', header = false, quote = '', escape = '',
    ignore_errors = true, null_padding = true, columns = {'freq': 'DOUBLE', 'dx': 'VARCHAR', 'time': 'BIGINT',
    'comment': 'VARCHAR', 'spotter': 'VARCHAR', 'c1': 'VARCHAR', 'c2': 'VARCHAR', 'node': 'VARCHAR',
    'z1': 'VARCHAR', 'z2': 'VARCHAR', 'z3': 'VARCHAR', 'z4': 'VARCHAR', 's1': 'VARCHAR', 's2': 'VARCHAR',
    'ip': 'VARCHAR'})`;

// The fields dxtally writes: time, frequency, both calls, comment, band and
// skimmer; not the line each came from, which would take DuckDB a window.
const rows = (file) => `SELECT strftime(to_timestamp(time), '%Y-%m-%dT%H:%M:%SZ') AS time, freq AS frequency,
    dx, spotter, comment, ${bandOf('freq')} AS band, spotter LIKE '%-#' AS skimmer FROM ${dxspider(file)}`;

// A line of the telnet file as one column: a separator that no line holds.
const lines = (file) => `read_csv('${file}', delim = '\u001f', header = false, quote = '', escape = '',
    ignore_errors = true, columns = {'line': 'VARCHAR'})`;
const spotLine = String.raw`^DX de (\S+):\s+(\S+)\s+(\S+)\s+(.*)\s(\d{4})Z`;

const queries = {
  count: (file) => `SELECT count(*) FROM ${dxspider(file)}`,
  csv: (file) => `COPY (${rows(file)}) TO '/dev/null' (FORMAT csv, HEADER)`,
  json: (file) => `COPY (${rows(file)}) TO '/dev/null' (FORMAT json)`,
  telnet: (file) => `SELECT count(*) FROM (SELECT regexp_extract(line, '${spotLine}',
      ['spotter', 'frequency', 'dx', 'comment', 'time']) AS m FROM ${lines(file)}) WHERE m.spotter <> ''`,
  // Only which lines are spot lines, no field: less than the reader does.
  'telnet-prefix': (file) => `SELECT count(*) FROM ${lines(file)} WHERE regexp_matches(line, '^DX de ')`,
};

async function main() {
  const [job, file] = process.argv.slice(2);
  const instance = await DuckDBInstance.create(':memory:', { threads: '1' });
  const connection = await instance.connect();
  const start = process.hrtime.bigint();
  const reader = await connection.runAndReadAll(queries[job](file));
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const rows = reader.getRows();
  const count = rows.length > 0 ? String(rows[0][0]) : '';
  console.log(`${seconds.toFixed(3)} ${count}`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
