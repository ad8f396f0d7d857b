// A whole run over an arbitrary spot database and run control file in a
// temporary drive. The first two bytes of the input give the length of the
// run control file's content, which follows; the rest is the database.
//
// After each run: the database is unchanged; a refused run leaves only the
// refusal line; a normal run leaves 18 lines in the band table and 17 in the
// bar chart, every line ended by CR LF, each band's total the sum of its
// modes and equal to an independent classification of the records walked,
// the band totals plus the unprocessed spots equal to the records walked, the
// number of spotters equal to the distinct calls, and one dump line per
// unprocessed record at the start of the operator log.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/parse_number.h"
#include "driver/run_driver.h"
#include "stats/band_plan.h"

namespace {

namespace fs = std::filesystem;

#define Check(condition) CheckAt((condition), #condition, __LINE__)

void CheckAt(bool condition, const char* what, int line) {
  if (!condition) {
    std::fprintf(stderr, "run_fuzz.cpp:%d: check failed: %s\n", line, what);
    std::abort();
  }
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Spill(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> Lines(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < report.size()) {
    std::size_t end = report.find("\r\n", start);
    Check(end != std::string::npos);
    lines.push_back(report.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

int Field(const std::string& line, std::size_t column) { return std::stoi(line.substr(column - 1, 4)); }

struct Drive {
  fs::path root;
  Drive() {
    std::string pattern = (fs::temp_directory_path() / "dxtally-fuzz-XXXXXX").string();
    Check(::mkdtemp(pattern.data()) != nullptr);
    root = pattern;
    fs::create_directories(root / "packclus" / "files");
  }
  ~Drive() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t markerLength = (data[0] | (data[1] << 8)) % 64;
  std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  markerLength = std::min(markerLength, rest.size());
  std::string marker(rest.substr(0, markerLength));
  std::string database(rest.substr(markerLength));

  Drive drive;
  Spill(drive.root / "packclus" / "dx.dat", database);
  Spill(drive.root / "packclus" / "dxtally.ctr", marker);
  std::string out, err;
  dxtally::driver::RunEnvironment env;
  env.drive.root = drive.root.string();
  env.out.capture = &out;
  env.err.capture = &err;
  env.clock = [] { return dxtally::host::LocalTime{2026, 12, 22, 10, 26, 5}; };
  int status = dxtally::driver::RunDriver(env);
  Check(status == 0);
  Check(err.empty());
  Check(Slurp(drive.root / "packclus" / "dx.dat") == database);

  std::string log = Slurp(drive.root / "packclus" / "dxtally.ope");
  std::string table = Slurp(drive.root / "packclus" / "files" / "dxtally.dx");
  std::string chart = Slurp(drive.root / "packclus" / "files" / "dxtally.bar");
  const std::int64_t n = static_cast<std::int64_t>(database.size());
  if (n * 1.0 / 86 < 6) {
    Check(out == "qrx.....\nHa de haber un m\xA1nimo de 6 DX!\n");
    Check(log == "Ha de haber un m\xA1nimo de 6 DX!\r\n");
    Check(table.empty() && chart.empty());
    Check(Slurp(drive.root / "packclus" / "dxtally.ctr") == marker);
    return 0;
  }
  Check(out == "qrx.....\nok!\n");
  Check(Slurp(drive.root / "packclus" / "dxtally.ctr") == " " + std::to_string(n));

  // An independent walk of the window: which band each record falls in, and
  // the distinct spotter calls.
  std::int64_t start = 0;
  if (n > 344000) start = (n - 344000 + 85) / 86 * 86;
  int totals[12] = {};
  int unprocessed = 0, walked = 0;
  std::set<std::string> calls;
  std::string dumps;
  for (std::int64_t offset = start; offset < n; offset += 86, ++walked) {
    std::string record = database.substr(static_cast<std::size_t>(offset), 86);
    std::string field = record.size() > 72 ? record.substr(72, 9) : "";
    std::size_t nul = field.find('\0');
    if (nul != std::string::npos) field = field.substr(0, nul) + std::string(9 - nul, ' ');
    calls.insert(field);
    const dxtally::stats::BandPlanEntry* entry =
        dxtally::stats::FindBandPlanEntry(dxtally::data::ParseNumber(record.substr(0, 8)));
    if (entry != nullptr) {
      ++totals[entry->band];
    } else {
      ++unprocessed;
      for (char& c : record) c = static_cast<unsigned char>(c) < 32 ? ' ' : c;
      dumps += record + "\r\n";
    }
  }

  std::vector<std::string> tableLines = Lines(table);
  std::vector<std::string> chartLines = Lines(chart);
  Check(tableLines.size() == 18);
  Check(chartLines.size() == 17);
  int sum = 0;
  for (int band = 0; band < 12; ++band) {
    const std::string& row = tableLines[2 + static_cast<std::size_t>(band)];
    int total = Field(row, 18);
    Check(total == Field(row, 29) + Field(row, 40) + Field(row, 51) + Field(row, 62) + Field(row, 73));
    Check(total == totals[band]);
    sum += total;
  }
  Check(sum + unprocessed == walked);
  Check(tableLines[17] == "DX Loggers: " + std::to_string(calls.size()) +
                              "     DX no procesados: " + std::to_string(unprocessed));
  Check(log.compare(0, dumps.size(), dumps) == 0);
  Check(log.compare(dumps.size(), 14, "  INDICATIVO #") == 0);
  Check(log.size() >= 2 && log.compare(log.size() - 2, 2, "\r\n") == 0);
  return 0;
}
