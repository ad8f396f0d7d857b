// Writes the same generated spots in each format the history reads, for the
// readers' benchmark: ten busy days (by default 3 million spots), most of
// them from skimmers, in time order.
//
//   make_spot_files DIR [SPOTS]
// writes DIR/spots.dat (DXSpider), DIR/telnet.txt (DX de lines after a dated
// prompt), DIR/rbn.csv (RBN archive CSV) and DIR/dx.dat (the node's records).

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// A linear congruential generator whose arithmetic wraps at 64 bits. The fixed seed makes each run
// with the same count write the same bytes, so timings compare like with like; adding or
// reordering a draw changes the spots after it.
struct Random {
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  std::uint32_t Next() {
    state = state * 6364136223846793005u + 1442695040888963407u;
    // Keeps the top 31 bits, because the low bits of such a generator repeat after short cycles.
    return static_cast<std::uint32_t>(state >> 33);
  }
  // Gives 0 to n - 1; n must not be 0.
  std::uint32_t Below(std::uint32_t n) { return Next() % n; }
};

struct Activity {
  double from;
  double width;
  const char* mode;
};

// Where spots cluster: CW and FT8 above all, as on a busy contest weekend.
constexpr std::array<Activity, 12> kActivity = {{
    {14000, 60, "CW"},
    {7000, 35, "CW"},
    {3500, 60, "CW"},
    {21000, 60, "CW"},
    {28000, 60, "CW"},
    {14074, 3, "FT8"},
    {7074, 3, "FT8"},
    {10136, 3, "FT8"},
    {14080, 3, "FT4"},
    {14150, 200, "SSB"},
    {1820, 18, "CW"},
    {50313, 3, "FT8"},
}};

// The longest result, an EA8 call with the suffix, is 3 + 1 + 3 + 2 = 9 characters, which just
// fills the spotter field of a node record.
std::string Call(Random& random, bool skimmer) {
  static constexpr std::array<const char*, 8> kPrefixes = {"K", "W", "DL", "G", "JA", "VK", "EA8", "OH"};
  std::string call = kPrefixes[random.Below(kPrefixes.size())];
  call += static_cast<char>('0' + random.Below(10));
  for (int i = 0; i < 3; ++i) call += static_cast<char>('A' + random.Below(26));
  if (skimmer) call += "-#";
  return call;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: make_spot_files DIR [SPOTS]\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  // Text that is no number gives 0: the loop, and its division by count, is then skipped and just
  // the header and closing lines are written.
  const long count = argc > 2 ? std::atol(argv[2]) : 3000000;
  std::ofstream dxspider(dir + "/spots.dat", std::ios::binary);
  std::ofstream telnet(dir + "/telnet.txt", std::ios::binary);
  std::ofstream rbn(dir + "/rbn.csv", std::ios::binary);
  std::ofstream node(dir + "/dx.dat", std::ios::binary);
  const std::int64_t start = 1772323200;  // 2026-03-01T00:00Z
  const std::int64_t span = 10 * 86400;
  // The DX lines carry only hour and minute, so this prompt is the file's one date; later days
  // show only as the clock passing midnight.
  telnet << "login: N0CALL\nN0CALL de NODE  1-Mar-2026 0000Z dxspider >\n";
  rbn << "callsign,de_pfx,de_cont,freq,band,dx,dx_pfx,dx_cont,mode,db,date,speed,tx_mode\n";
  Random random;
  char line[512];
  for (long i = 0; i < count; ++i) {
    // Multiplying before dividing spreads the spots evenly: with 3000000 spots, number 4 falls at
    // 3456000 / 3000000 = 1 second. The result stays below start + span, so day runs from 1 to 10.
    const std::int64_t time = start + span * i / count;
    const Activity& activity = kActivity[random.Below(kActivity.size())];
    // Steps of 0.1 with the upper end left out: a width of 3 draws 0 to 29, so 14074.0 to 14076.9.
    const double frequency = activity.from + random.Below(static_cast<std::uint32_t>(activity.width * 10)) / 10.0;
    const bool skimmer = random.Below(10) < 7;
    const std::string dx = Call(random, false);
    const std::string spotter = Call(random, skimmer);
    const unsigned db = 3 + random.Below(30);
    const unsigned wpm = 18 + random.Below(20);
    std::string comment;
    if (skimmer) {
      comment = std::string(activity.mode) + " " + std::to_string(db) + " dB " + std::to_string(wpm) + " WPM CQ";
    } else if (activity.mode[0] == 'F') {
      comment = std::string(activity.mode) + " -" + std::to_string(db) + "dB from JO56 1200Hz";
    } else {
      comment = random.Below(2) == 0 ? "" : "tnx QSO 73";
    }
    const auto day = static_cast<unsigned>((time - start) / 86400 + 1);
    const auto secondOfDay = static_cast<unsigned>((time - start) % 86400);
    std::snprintf(line, sizeof line, "%.1f^%s^%lld^%s^%s^226^227^N0NODE-2^8^5^8^5^^^192.0.2.1\n", frequency, dx.c_str(),
                  static_cast<long long>(time), comment.c_str(), spotter.c_str());
    dxspider << line;
    // The colon joins the call before padding, so a 9-character call still fits the 10 columns.
    std::snprintf(line, sizeof line, "DX de %-10s %8.1f  %-12s %-30s %02u%02uZ\n", (spotter + ":").c_str(), frequency,
                  dx.c_str(), comment.c_str(), secondOfDay / 3600, secondOfDay / 60 % 60);
    telnet << line;
    std::string rbnSpotter = spotter;
    // Takes off the "-#" that Call added; the other three files keep it.
    if (skimmer) rbnSpotter.resize(rbnSpotter.size() - 2);
    std::snprintf(line, sizeof line, "%s,DL,EU,%.1f,20m,%s,K,NA,CQ,%u,2026-03-%02u %02u:%02u:%02u,%u,%s\n",
                  rbnSpotter.c_str(), frequency, dx.c_str(), db, day, secondOfDay / 3600, secondOfDay / 60 % 60,
                  secondOfDay % 60, activity.mode[0] == 'F' ? 0 : wpm, activity.mode);
    rbn << line;
    // Records have no line ends, so each must stay exactly 86 bytes; whatever is not filled in
    // below remains blank.
    std::string record(86, ' ');
    std::snprintf(line, sizeof line, "%-8.1f", frequency);
    record.replace(0, 8, line, 8);
    // Replaces as many blanks as it inserts, so a shorter call does not shift the record's length.
    record.replace(72, spotter.size() < 9 ? spotter.size() : 9, spotter, 0, 9);
    node << record;
  }
  rbn << "(" << count << " rows)\n";
  return 0;
}
