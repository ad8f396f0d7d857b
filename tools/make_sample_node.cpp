// Writes a sample node's drive: packclus/, packclus/files/ and a
// packclus/dx.dat of plausible 86-byte spot records, the same for a given seed.
//
//   make_sample_node [--records N] [--seed S] [--dir DIRECTORY] [--unique-spotters]
//                    [--odd-frequencies] [--short-last BYTES]
//
// --unique-spotters gives every record a spotter of its own, the heaviest
// case for the tally. --odd-frequencies gives every 13th record a frequency
// of no band as a node meets them (negative, zero, blank, garbage), and
// --short-last ends the file with the first BYTES bytes of one more record;
// the other records stay as they are without them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A small generator of our own, so that a seed gives the same node with any
// standard library.
struct Random {
  std::uint64_t state;
  std::uint64_t Next() {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
};

// Where spots fall: sub-bands in kHz with their share of the traffic. A few
// lie outside every band of the tool's plan (60 m, 4 m, band-plan gaps).
struct SubBand {
  double low;
  double high;
  int weight;
};

const SubBand kSubBands[] = {
    {14000, 14070, 140}, {14080, 14099, 20},  {14101, 14350, 170}, {7000, 7039, 60},        {7040, 7100, 55},
    {21000, 21079, 70},  {21080, 21100, 10},  {21101, 21450, 75},  {28000, 28079, 40},      {28101, 29499, 60},
    {29500, 29700, 5},   {18068, 18110, 30},  {18111, 18168, 30},  {24890, 24929, 12},      {24930, 24990, 12},
    {10100, 10140, 35},  {10141, 10150, 4},   {3500, 3599, 30},    {3600, 3619, 4},         {3620, 3800, 25},
    {1830, 1839, 10},    {1840, 1850, 6},     {50000, 50199, 18},  {50200, 50200, 1},       {144000, 144149, 8},
    {144150, 144350, 6}, {144400, 145700, 3}, {145800, 146000, 2}, {430000, 433000, 3},     {5351, 5366, 6},
    {70000, 70500, 3},   {145780, 145799, 1}, {1839.2, 1839.9, 1}, {14079.91, 14079.99, 1},
};

const char* const kPrefixes[] = {"EA",  "EA8", "DL", "G",   "F",   "I",   "OH",  "SM",  "OK",  "SP", "HA", "YU", "LZ",
                                 "UA",  "UR",  "K",  "W",   "N",   "VE",  "JA",  "VK",  "ZL",  "ZS", "PY", "LU", "CE",
                                 "VU",  "BY",  "HS", "9M2", "A6",  "4X",  "SV",  "CT",  "EI",  "ON", "PA", "OZ", "LA",
                                 "3B8", "5R8", "FR", "KH6", "KL7", "VP8", "ZD7", "T32", "E51", "FO", "9Y4"};

std::string RandomCall(Random& random) {
  std::string call = kPrefixes[random.Below(static_cast<int>(std::size(kPrefixes)))];
  call += static_cast<char>('0' + random.Below(10));
  int letters = 1 + random.Below(3);
  for (int i = 0; i < letters; ++i) call += static_cast<char>('A' + random.Below(26));
  if (random.Below(40) == 0) call += "/P";
  return call.substr(0, 9);
}

// The frequency field as a cluster writes it: one decimal, right-aligned in
// seven characters below 10 MHz, then a blank or NUL padding.
std::string FrequencyText(double khz, Random& random) {
  char text[32];
  if (khz < 10000) {
    std::snprintf(text, sizeof text, "%7.1f", khz);
  } else {
    std::snprintf(text, sizeof text, khz >= 100000 ? "%.1f" : "%.1f ", khz);
  }
  std::string field(text);
  if (random.Below(3) == 0 && field.size() < 8) field += ' ';
  field.resize(8, '\0');
  return field;
}

void Put(std::string& record, std::size_t at, std::size_t width, const std::string& text) {
  record.replace(at, std::min(width, text.size()), text.substr(0, width));
}

struct Options {
  long records = 5000;
  std::uint64_t seed = 1;
  std::string dir = "sample-node";
  bool uniqueSpotters = false;
  bool oddFrequencies = false;
  long shortLast = 0;
};

// The frequency fields of no band that --odd-frequencies puts in turn.
const char* const kOddFrequencies[] = {"-7005.0", "0.0", "        ", "junk!!!!"};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: make_sample_node [--records N] [--seed S] [--dir DIRECTORY] [--unique-spotters]\n"
               "                        [--odd-frequencies] [--short-last BYTES]\n");
  std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    if (name == "--unique-spotters") {
      options.uniqueSpotters = true;
      continue;
    }
    if (name == "--odd-frequencies") {
      options.oddFrequencies = true;
      continue;
    }
    if (i + 1 >= argc) Usage();
    std::string value = argv[++i];
    char* end = nullptr;
    if (name == "--records") {
      options.records = std::strtol(value.c_str(), &end, 10);
      if (*end != '\0' || options.records < 0) Usage();
    } else if (name == "--seed") {
      options.seed = std::strtoull(value.c_str(), &end, 10);
      if (*end != '\0') Usage();
    } else if (name == "--short-last") {
      options.shortLast = std::strtol(value.c_str(), &end, 10);
      if (*end != '\0' || options.shortLast < 0 || options.shortLast > 85) Usage();
    } else if (name == "--dir") {
      options.dir = value;
    } else {
      Usage();
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ParseOptions(argc, argv);
  Random random{options.seed};

  // Spotters: a few very active stations, then a long tail of occasional ones
  // (rank r spots with weight 1 / r).
  std::vector<std::string> spotters;
  for (int i = 0; i < 2500; ++i) spotters.push_back(RandomCall(random));
  std::vector<double> cumulative;
  double sum = 0;
  for (std::size_t r = 1; r <= spotters.size(); ++r) cumulative.push_back(sum += 1.0 / static_cast<double>(r));

  int totalWeight = 0;
  for (const SubBand& s : kSubBands) totalWeight += s.weight;

  const char* const comments[] = {"CQ CQ",          "tnx QSO",    "up 2", "5/9 strong",
                                  "QSL via bureau", "loud in EU", "RTTY", "FT8 -10dB",
                                  "IOTA AF-013",    "pileup",     "",     "new one!"};
  const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

  std::filesystem::create_directories(std::filesystem::path(options.dir) / "packclus" / "files");
  std::ofstream out(std::filesystem::path(options.dir) / "packclus" / "dx.dat", std::ios::binary | std::ios::trunc);
  long minutes = 0;
  const long records = options.records + (options.shortLast > 0 ? 1 : 0);
  for (long n = 0; n < records; ++n) {
    int pick = random.Below(totalWeight);
    const SubBand* band = kSubBands;
    while (pick >= band->weight) pick -= (band++)->weight;
    double khz = band->low + (band->high - band->low) * random.Unit();
    khz = (band->high - band->low < 1) ? std::round(khz * 100) / 100 : std::round(khz * 10) / 10;

    double target = random.Unit() * sum;
    std::size_t spotter = 0;
    while (cumulative[spotter] < target) ++spotter;

    minutes += random.Below(4);
    long day = 1 + (minutes / 1440) % 28;
    char time[8], date[16];
    std::snprintf(time, sizeof time, "%02ld%02ldZ", (minutes / 60) % 24, minutes % 60);
    std::snprintf(date, sizeof date, "%2ld-%s-2026", day, months[(minutes / 40320) % 12]);

    std::string record(86, '\0');
    Put(record, 0, 8, FrequencyText(khz, random));
    Put(record, 8, 12, RandomCall(random));
    Put(record, 20, 30, comments[random.Below(static_cast<int>(std::size(comments)))]);
    Put(record, 50, 5, time);
    Put(record, 56, 11, date);
    if (options.uniqueSpotters) {
      char call[16];
      std::snprintf(call, sizeof call, "U%07ld", n % 10000000);
      Put(record, 72, 9, call);
    } else {
      Put(record, 72, 9, spotters[spotter]);
    }
    Put(record, 81, 5, "EA3RC");
    if (options.oddFrequencies && n % 13 == 12) {
      record.replace(0, 8, std::string(kOddFrequencies[n / 13 % std::size(kOddFrequencies)]).append(8, '\0'), 0, 8);
    }
    if (n == options.records) record.resize(static_cast<std::size_t>(options.shortLast));
    out.write(record.data(), static_cast<std::streamsize>(record.size()));
  }
  if (!out) {
    std::fprintf(stderr, "make_sample_node: cannot write %s\n", options.dir.c_str());
    return 1;
  }
  return 0;
}
