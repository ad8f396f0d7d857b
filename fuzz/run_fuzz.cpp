// A whole run over an arbitrary spot database and run control file in a
// temporary drive. The first two bytes of the input give the length of the
// run control file's content, which follows; the rest is the database.
//
// After each run: the database is unchanged; a refused run leaves only the
// refusal line; a normal run leaves 18 lines in the band table and 17 in the
// bar chart, every line ended by CR LF, each band's total the sum of its
// modes and equal to the walk below, the band totals plus the unprocessed
// spots equal to the records walked, the number of spotters equal to the
// distinct calls, and one dump line per unprocessed record at the start of the
// operator log. The walk shares no code with the tool: it reads frequencies
// and classifies them its own, simpler way.

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "temp_drive.h"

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

// The frequency a record's first bytes give, where it can fall into a band:
// a 16-bit value after "&"; 0 beyond 18 digits; nothing in any band once the
// point has moved more than 18 places. Within that, the digits as one integer
// scaled by an exact power of ten in extended precision.
std::optional<double> Frequency(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  if (i < text.size() && text[i] == '&') {
    ++i;
    unsigned base = 8;
    if (i < text.size()) {
      char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
      if (letter == 'H') base = 16;
      if (letter == 'B') base = 2;
      if (letter == 'H' || letter == 'B' || letter == 'O' || letter == 'Q') ++i;
    }
    const std::string_view alphabet = std::string_view("0123456789ABCDEF").substr(0, base);
    unsigned long value = 0;
    std::size_t first = i;
    for (; i < text.size(); ++i) {
      std::size_t digit = alphabet.find(static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))));
      if (digit == std::string_view::npos) break;
      value = value * base + digit;
      if (value > 0xFFFF) return 0.0;
    }
    if (i == first) return 0.0;
    return value >= 0x8000 ? static_cast<double>(value) - 65536.0 : static_cast<double>(value);
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string digits;
  long shift = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) digits += text[i++];
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      digits += text[i++];
      --shift;
    }
  }
  if (digits.empty() || digits.size() > 18) return 0.0;
  if (i < text.size() && std::string_view("EeDd").find(text[i]) != std::string_view::npos) {
    ++i;
    bool down = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) down = text[i++] == '-';
    std::string exponent;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) exponent += text[i++];
    if (exponent.empty()) return 0.0;
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size()));
    if (exponent.size() > 3 || std::stol("0" + exponent) > 324) return 0.0;
    shift += down ? -std::stol("0" + exponent) : std::stol("0" + exponent);
  }
  if (shift < -306 || shift > 306) return 0.0;
  if (shift < -18 || shift > 18) return std::nullopt;
  long double value = std::stoull(digits);
  long double scale = 1;
  for (long k = 0; k < (shift < 0 ? -shift : shift); ++k) scale *= 10;
  value = shift < 0 ? value / scale : value * scale;
  return static_cast<double>(negative ? -value : value);
}

struct BandRow {
  double low, high;
  int band;
};

// The band plan as the node's operators publish it, in the order that decides.
const BandRow kRows[] = {
    {430000, 433000, 0}, {144000, 144149.9, 1}, {144150, 144350, 1}, {144349.9, 145779.9, 1}, {145800, 146000, 1},
    {50000, 50199.9, 2}, {50100, 50200, 2},     {28000, 28079.9, 3}, {28080, 28100, 3},       {28100.1, 29499.9, 3},
    {29500, 29700, 3},   {24890, 24929.9, 4},   {24930, 24990, 4},   {21000, 21079.9, 5},     {21080, 21100, 5},
    {21100.1, 21450, 5}, {18068, 18110, 6},     {18110.1, 18168, 6}, {14000, 14079.9, 7},     {14080, 14100, 7},
    {14100.1, 14350, 7}, {10100, 10140, 8},     {10140.1, 10150, 8}, {7000, 7039.9, 9},       {7040, 7100, 9},
    {3500, 3599.9, 10},  {3600, 3619.9, 10},    {3620, 3800, 10},    {1830, 1839.1, 11},      {1840, 1850, 11},
};

int BandOf(std::optional<double> frequency) {
  if (!frequency) return -1;
  for (const BandRow& row : kRows) {
    if (row.low <= *frequency && *frequency <= row.high) return row.band;
  }
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t markerLength = (data[0] | (data[1] << 8)) % 64;
  std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  markerLength = std::min(markerLength, rest.size());
  std::string marker(rest.substr(0, markerLength));
  std::string database(rest.substr(markerLength));

  dxtally::testing::TempDrive temp;
  const fs::path root = temp.root;
  temp.Write("packclus/dx.dat", database);
  temp.Write("packclus/dxtally.ctr", marker);
  std::string out, err;
  dxtally::driver::RunEnvironment env;
  env.drive = temp.HostDrive();
  env.console.write = [&out, &err](int stream, std::string_view bytes, dxtally::host::JournalPriority /*priority*/) {
    (stream == 1 ? out : err).append(bytes);
  };
  env.console.now = [] { return dxtally::host::LocalTime{2026, 12, 22, 10, 26, 5}; };
  int status = dxtally::driver::RunDriver(env);
  Check(status == 0);
  Check(err.empty());
  Check(Slurp(root / "packclus" / "dx.dat") == database);

  std::string log = Slurp(root / "packclus" / "dxtally.ope");
  std::string table = Slurp(root / "packclus" / "files" / "dxtally.dx");
  std::string chart = Slurp(root / "packclus" / "files" / "dxtally.bar");
  const std::int64_t n = static_cast<std::int64_t>(database.size());
  if (n * 1.0 / 86 < 6) {
    Check(out == "qrx.....\nHa de haber un m\xA1nimo de 6 DX!\n");
    Check(log == "Ha de haber un m\xA1nimo de 6 DX!\r\n");
    Check(table.empty() && chart.empty());
    Check(Slurp(root / "packclus" / "dxtally.ctr") == marker);
    return 0;
  }
  Check(out == "qrx.....\nok!\n");
  Check(Slurp(root / "packclus" / "dxtally.ctr") == " " + std::to_string(n));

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
    int band = BandOf(Frequency(record.substr(0, 8)));
    if (band >= 0) {
      ++totals[band];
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
  Check(tableLines[17] ==
        "DX Loggers: " + std::to_string(calls.size()) + "     DX no procesados: " + std::to_string(unprocessed));
  Check(log.compare(0, dumps.size(), dumps) == 0);
  Check(log.compare(dumps.size(), 14, "  INDICATIVO #") == 0);
  Check(log.size() >= 2 && log.compare(log.size() - 2, 2, "\r\n") == 0);
  return 0;
}
