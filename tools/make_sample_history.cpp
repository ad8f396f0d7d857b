// Writes a generated history of a busy node, the same for a given seed: by
// default 300,000 spots a day from about 2,000 spotters (300 of them skimmers,
// who give a third of the spots), about 25,000 DX calls a day, FT8 the largest
// share, and contests on the weekends (more CW and SSB on the contest bands).
//
//   make_sample_history [--days N] [--start YYYY-MM-DD] [--spots-per-day N]
//                       [--format dxspider|telnet|rbn] [--seed S] [--calls-seed S]
//                       [--day-number N] [--dir DIRECTORY]
//
// --seed picks the spots; --calls-seed (the seed by default) the node's
// spotters and the pool of DX calls, so that days made one run at a time
// with their own seeds are days of one node: the same spotters every day and
// DX calls that come back, the day's window of the pool being where day
// number N (0 for the first day made, by default) puts it.
//
// dxspider: DIRECTORY/spots/YYYY/DDD.dat, one file a day, as a DXSpider node's
// spots tree; telnet: DIRECTORY/telnet/YYYY-MM-DD.log, cluster lines each with
// an ISO 8601 time in front; rbn: DIRECTORY/rbn/YYYYMMDD.csv in the RBN
// archive's layout (every spot written as a skimmer's, as the RBN's are).

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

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

enum class Kind : std::uint8_t { kFt8, kFt4, kCw, kSsb, kRtty, kDigi, kBeacon, kFm, kOut };

// Where spots fall, with their share on a weekday and on a contest weekend
// (per mille). FT8 and FT4 lie within 3 kHz above a dial frequency.
struct Activity {
  Kind kind;
  double low;
  double high;
  int weekday;
  int weekend;
};

constexpr std::array kActivities = {
    Activity{Kind::kFt8, 14074, 14077, 110, 70}, Activity{Kind::kFt8, 7074, 7077, 60, 40},
    Activity{Kind::kFt8, 21074, 21077, 50, 35},  Activity{Kind::kFt8, 28074, 28077, 45, 30},
    Activity{Kind::kFt8, 10136, 10139, 35, 25},  Activity{Kind::kFt8, 18100, 18103, 30, 20},
    Activity{Kind::kFt8, 3573, 3576, 25, 15},    Activity{Kind::kFt8, 50313, 50316, 15, 10},
    Activity{Kind::kFt8, 24915, 24918, 12, 8},   Activity{Kind::kFt8, 1840, 1843, 8, 5},
    Activity{Kind::kFt4, 14080, 14083, 20, 12},  Activity{Kind::kFt4, 7047.5, 7050.5, 10, 6},
    Activity{Kind::kFt4, 21140, 21143, 8, 5},    Activity{Kind::kCw, 14000, 14070, 90, 150},
    Activity{Kind::kCw, 7000, 7040, 55, 100},    Activity{Kind::kCw, 21000, 21070, 45, 80},
    Activity{Kind::kCw, 28000, 28070, 30, 50},   Activity{Kind::kCw, 3500, 3570, 30, 55},
    Activity{Kind::kCw, 10100, 10130, 25, 10},   Activity{Kind::kCw, 18068, 18095, 20, 8},
    Activity{Kind::kCw, 24890, 24915, 12, 5},    Activity{Kind::kCw, 1800, 1838, 12, 25},
    Activity{Kind::kSsb, 14150, 14350, 40, 60},  Activity{Kind::kSsb, 7100, 7200, 25, 35},
    Activity{Kind::kSsb, 21200, 21450, 20, 30},  Activity{Kind::kSsb, 28300, 28700, 15, 25},
    Activity{Kind::kSsb, 3700, 3800, 10, 15},    Activity{Kind::kRtty, 14080, 14099, 10, 8},
    Activity{Kind::kRtty, 7040, 7046, 6, 5},     Activity{Kind::kDigi, 14070, 14073, 6, 4},
    Activity{Kind::kDigi, 10140, 10150, 5, 3},   Activity{Kind::kBeacon, 14100, 14100, 6, 4},
    Activity{Kind::kBeacon, 28200, 28220, 8, 5}, Activity{Kind::kBeacon, 50000, 50030, 6, 4},
    Activity{Kind::kFm, 145500, 145800, 5, 3},   Activity{Kind::kSsb, 144200, 144400, 5, 4},
    Activity{Kind::kCw, 50030, 50100, 5, 3},     Activity{Kind::kOut, 5351.5, 5366, 4, 2},
    Activity{Kind::kOut, 11000, 11010, 1, 1},
};

// Spots per UTC hour, relative: busiest when Europe and North America overlap.
constexpr std::array<int, 24> kHourShape = {30, 26, 24, 22, 24, 30, 38, 46, 52, 56, 60, 64,
                                            70, 76, 80, 82, 80, 74, 66, 58, 50, 44, 38, 34};

constexpr std::array kPrefixes = {"EA",  "DL",  "G",   "F",   "I",   "OH",  "SM",  "OK",  "SP",  "HA",  "YU",
                                  "LZ",  "UA",  "UR",  "K",   "W",   "N",   "VE",  "JA",  "VK",  "ZL",  "ZS",
                                  "PY",  "LU",  "CE",  "VU",  "BY",  "HS",  "9M2", "A6",  "4X",  "SV",  "CT",
                                  "EI",  "ON",  "PA",  "OZ",  "LA",  "AA",  "KB",  "KH6", "EA8", "VP8", "FO",
                                  "3B8", "5R8", "ZD7", "E51", "9Y4", "HB9", "OE",  "S5",  "9A",  "YO",  "ER"};

// The call of number `n`: the same number gives the same call.
std::string Call(std::uint64_t n, std::uint64_t seed) {
  Random random{n * 7919 + seed};
  std::string call = kPrefixes[static_cast<std::size_t>(random.Below(static_cast<int>(kPrefixes.size())))];
  call += static_cast<char>('0' + random.Below(10));
  const int letters = 1 + random.Below(3);
  for (int i = 0; i < letters; ++i) call += static_cast<char>('A' + random.Below(26));
  // Numbers past 26^3 per prefix and digit would repeat calls; the number's
  // own digits keep them apart.
  if (n >= 20000) call += static_cast<char>('A' + static_cast<int>((n / 20000) % 26));
  return call;
}

struct Options {
  int days = 1;
  std::int64_t start = 1765756800;  // 2025-12-15, a Monday
  int spotsPerDay = 300000;
  std::string format = "dxspider";
  std::uint64_t seed = 1;
  std::optional<std::uint64_t> callsSeed;
  int dayNumber = 0;
  std::string dir = "sample-history";
};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: make_sample_history [--days N] [--start YYYY-MM-DD] [--spots-per-day N]\n"
               "                           [--format dxspider|telnet|rbn] [--seed S] [--calls-seed S]\n"
               "                           [--day-number N] [--dir DIRECTORY]\n");
  std::exit(2);
}

std::int64_t ParseDate(const std::string& text) {
  std::tm date{};
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d", &date.tm_year, &date.tm_mon, &date.tm_mday) != 3) Usage();
  date.tm_year -= 1900;
  date.tm_mon -= 1;
  return static_cast<std::int64_t>(timegm(&date));
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (i + 1 >= argc) Usage();
    const std::string value = argv[++i];
    if (name == "--days") {
      options.days = std::atoi(value.c_str());
    } else if (name == "--start") {
      options.start = ParseDate(value);
    } else if (name == "--spots-per-day") {
      options.spotsPerDay = std::atoi(value.c_str());
    } else if (name == "--format") {
      options.format = value;
    } else if (name == "--seed") {
      options.seed = std::strtoull(value.c_str(), nullptr, 10);
    } else if (name == "--calls-seed") {
      options.callsSeed = std::strtoull(value.c_str(), nullptr, 10);
    } else if (name == "--day-number") {
      options.dayNumber = std::atoi(value.c_str());
    } else if (name == "--dir") {
      options.dir = value;
    } else {
      Usage();
    }
  }
  if (options.days < 1 || options.spotsPerDay < 1 || options.dayNumber < 0) Usage();
  if (options.format != "dxspider" && options.format != "telnet" && options.format != "rbn") Usage();
  return options;
}

// One generated spot.
struct Spot {
  std::int64_t time;
  double frequency;
  std::string dx;
  std::string spotter;
  std::string comment;
  bool skimmer;
  Kind kind;
  int db;
  int speed;
};

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kFt8: return "FT8";
    case Kind::kFt4: return "FT4";
    case Kind::kCw: return "CW";
    case Kind::kSsb: return "SSB";
    case Kind::kRtty: return "RTTY";
    case Kind::kDigi: return "PSK31";
    case Kind::kBeacon: return "CW";
    case Kind::kFm: return "FM";
    case Kind::kOut: return "CW";
  }
  return "CW";
}

// The people's comment for a spot: a mode word where one is usual.
std::string PersonComment(const Spot& spot, bool contest, Random& random) {
  switch (spot.kind) {
    case Kind::kFt8:
      return "FT8 -" + std::to_string(2 + random.Below(20)) + "dB from JO" + std::to_string(random.Below(90));
    case Kind::kFt4: return "FT4 tnx QSO";
    case Kind::kRtty: return "RTTY up 1";
    case Kind::kDigi: return "PSK31 cq";
    case Kind::kBeacon: return "BEACON";
    case Kind::kFm: return "FM simplex";
    case Kind::kCw: return contest ? "CQ WW TEST" : (random.Below(3) == 0 ? "tnx QSO 599" : "CW");
    case Kind::kSsb: return contest ? "contest 59" : (random.Below(2) == 0 ? "up 5" : "");
    case Kind::kOut: return "";
  }
  return "";
}

struct Writer {
  std::FILE* file = nullptr;
  std::int64_t day = -1;
};

void OpenDay(Writer& writer, const Options& options, std::int64_t day) {
  if (writer.file != nullptr) std::fclose(writer.file);
  const std::time_t time = static_cast<std::time_t>(day);
  std::tm utc{};
  gmtime_r(&time, &utc);
  char name[64];
  std::filesystem::path path = options.dir;
  if (options.format == "dxspider") {
    std::snprintf(name, sizeof name, "spots/%04d/%03d.dat", utc.tm_year + 1900, utc.tm_yday + 1);
  } else if (options.format == "telnet") {
    std::snprintf(name, sizeof name, "telnet/%04d-%02d-%02d.log", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
  } else {
    std::snprintf(name, sizeof name, "rbn/%04d%02d%02d.csv", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
  }
  path /= name;
  std::filesystem::create_directories(path.parent_path());
  writer.file = std::fopen(path.string().c_str(), "wb");
  if (writer.file == nullptr) {
    std::fprintf(stderr, "make_sample_history: cannot write %s\n", path.string().c_str());
    std::exit(1);
  }
  writer.day = day;
  if (options.format == "rbn") {
    std::fputs("callsign,de_pfx,de_cont,freq,band,dx,dx_pfx,dx_cont,mode,db,date,speed,tx_mode\n", writer.file);
  }
}

void Write(Writer& writer, const Options& options, const Spot& spot) {
  const std::time_t time = static_cast<std::time_t>(spot.time);
  std::tm utc{};
  gmtime_r(&time, &utc);
  if (options.format == "dxspider") {
    std::fprintf(writer.file, "%.1f^%s^%lld^%s^%s^%d^%d^GB7DXT^%d^%d^%d^%d^^^192.0.2.%d\n", spot.frequency,
                 spot.dx.c_str(), static_cast<long long>(spot.time), spot.comment.c_str(), spot.spotter.c_str(),
                 1 + static_cast<int>(spot.dx[0]) % 300, 1 + static_cast<int>(spot.spotter[0]) % 300,
                 1 + static_cast<int>(spot.dx.size() % 75), 1 + static_cast<int>(spot.dx.size() % 40),
                 1 + static_cast<int>(spot.spotter.size() % 75), 1 + static_cast<int>(spot.spotter.size() % 40),
                 1 + static_cast<int>(spot.time % 250));
  } else if (options.format == "telnet") {
    char head[40];
    std::snprintf(head, sizeof head, "DX de %s:", spot.spotter.c_str());
    std::fprintf(writer.file, "%04d-%02d-%02dT%02d:%02d:%02dZ %-14s%9.1f  %-13s%-31s%02d%02dZ\n", utc.tm_year + 1900,
                 utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, head, spot.frequency,
                 spot.dx.c_str(), spot.comment.substr(0, 30).c_str(), utc.tm_hour, utc.tm_min);
  } else {
    std::string call = spot.spotter;
    if (call.size() > 2 && call.ends_with("-#")) call.resize(call.size() - 2);
    const bool beacon = spot.kind == Kind::kBeacon;
    std::fprintf(writer.file, "%s,%.2s,EU,%.1f,,%s,%.2s,NA,%s,%d,%04d-%02d-%02d %02d:%02d:%02d,%d,%s\n", call.c_str(),
                 call.c_str(), spot.frequency, spot.dx.c_str(), spot.dx.c_str(), beacon ? "BEACON" : "CQ", spot.db,
                 utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, spot.speed,
                 KindName(spot.kind));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  Random random{options.seed};
  const std::uint64_t callsSeed = options.callsSeed.value_or(options.seed);
  constexpr int kSpotters = 2000;
  constexpr int kSkimmers = 300;
  constexpr std::uint64_t kDxPool = 200000;
  constexpr int kDxPerDay = 25000;

  std::vector<std::string> spotters;
  for (int i = 0; i < kSpotters; ++i) {
    spotters.push_back(Call(static_cast<std::uint64_t>(i), callsSeed ^ 0x5EED5EEDull) + (i < kSkimmers ? "-#" : ""));
  }
  int hourTotal = 0;
  for (const int weight : kHourShape) hourTotal += weight;

  std::int64_t rbnRows = 0;
  Writer writer;
  for (int d = 0; d < options.days; ++d) {
    const std::int64_t day = options.start + static_cast<std::int64_t>(d) * 86400;
    const int weekday = static_cast<int>(((day / 86400) + 4) % 7);  // 0 Sunday
    const bool contest = weekday == 0 || weekday == 6;
    int activityTotal = 0;
    for (const Activity& a : kActivities) activityTotal += contest ? a.weekend : a.weekday;
    // Each day's DX: a window of the pool that moves on a little every day.
    const auto number = static_cast<std::uint64_t>(options.dayNumber + d);
    const std::uint64_t dxBase = number * 3000;
    OpenDay(writer, options, day);
    rbnRows = 0;
    int written = 0;
    for (int hour = 0; hour < 24; ++hour) {
      const int inHour = hour == 23 ? options.spotsPerDay - written
                                    : static_cast<int>(static_cast<std::int64_t>(options.spotsPerDay) *
                                                       kHourShape[static_cast<std::size_t>(hour)] / hourTotal);
      for (int i = 0; i < inHour; ++i) {
        Spot spot;
        spot.time = day + hour * 3600 + static_cast<std::int64_t>(i) * 3600 / inHour;
        // A DX station is on a few bands and modes a day, not on all: its
        // activity comes from its own number and one of three choices.
        const auto rank = static_cast<std::uint64_t>(std::pow(random.Unit(), 1.6) * kDxPerDay);
        const std::uint64_t dxNumber = (dxBase + rank * 7) % kDxPool;
        Random station{dxNumber * 31 + number * 1000003 + static_cast<std::uint64_t>(random.Below(3))};
        int pick = station.Below(activityTotal);
        const Activity* activity = kActivities.data();
        while (pick >= (contest ? activity->weekend : activity->weekday)) {
          pick -= contest ? activity->weekend : activity->weekday;
          ++activity;
        }
        spot.kind = activity->kind;
        spot.frequency = std::round((activity->low + (activity->high - activity->low) * random.Unit()) * 10) / 10;
        // A skimmer makes a third of the spots; skimmers decode CW, RTTY and
        // the FT modes only.
        const bool machineMode = spot.kind == Kind::kCw || spot.kind == Kind::kRtty || spot.kind == Kind::kFt8 ||
                                 spot.kind == Kind::kFt4 || spot.kind == Kind::kBeacon;
        spot.skimmer = machineMode && random.Below(100) < 40;
        const int spotter = spot.skimmer
                                ? random.Below(kSkimmers)
                                : kSkimmers + static_cast<int>(std::pow(random.Unit(), 2.5) * (kSpotters - kSkimmers));
        spot.spotter = spotters[static_cast<std::size_t>(spotter)];
        // DX calls: a few much spotted, a long tail.
        // Beacons: a few hundred of them, every day the same.
        spot.dx = spot.kind == Kind::kBeacon ? Call(kDxPool + rank % 300, callsSeed) + "/B" : Call(dxNumber, callsSeed);
        spot.db = 3 + random.Below(35);
        spot.speed = spot.kind == Kind::kCw ? 18 + random.Below(20) : 0;
        if (spot.skimmer) {
          spot.comment = std::string(KindName(spot.kind)) + " " + std::to_string(spot.db) + " dB " +
                         std::to_string(spot.kind == Kind::kCw ? spot.speed : 45) +
                         (spot.kind == Kind::kCw ? " WPM CQ" : " BPS CQ");
        } else {
          spot.comment = PersonComment(spot, contest, random);
        }
        Write(writer, options, spot);
        ++rbnRows;
      }
      written += inHour;
    }
    if (options.format == "rbn") std::fprintf(writer.file, "(%lld rows)\n", static_cast<long long>(rbnRows));
  }
  if (writer.file != nullptr && std::fclose(writer.file) != 0) {
    std::fprintf(stderr, "make_sample_history: cannot write %s\n", options.dir.c_str());
    return 1;
  }
  return 0;
}
