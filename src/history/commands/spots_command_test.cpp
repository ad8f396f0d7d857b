// `dxtally spots` as an operator runs it: the built binary on real files in
// temporary directories.

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "temp_drive.h"
#include "test_platform.h"

namespace dxtally::testing {
namespace {

// The tests look for spot lines and error messages alike in the result's `output`, so both streams
// are expected there.
CommandResult Spots(const std::string& directory, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "spots");
  return RunProgram(directory, DXTALLY_BINARY, arguments);
}

// Binary mode keeps line ends as they are for the comparison byte for byte. A file that cannot be
// opened gives an empty string, which a caller has to check for.
std::string ReadSourceFile(const std::string& relative) {
  std::ifstream in(std::string(DXTALLY_SOURCE_DIR) + "/" + relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes `bytes` as `name` inside a ZIP, or gzip-compressed, with libarchive.
void WriteCompressed(const std::string& path, const std::string& name, const std::string& bytes, bool zip) {
  // An ASSERT in a helper leaves the helper, not the test that called it; the test would go on
  // with a missing or partial file and fail there.
  archive* out = archive_write_new();
  if (zip) {
    archive_write_set_format_zip(out);
  } else {
    // The raw format puts no container around the data, so the result is a plain gzip file. It
    // takes a single regular file, which is why the entry's type is set below.
    archive_write_add_filter_gzip(out);
    archive_write_set_format_raw(out);
  }
  ASSERT_EQ(archive_write_open_filename(out, path.c_str()), ARCHIVE_OK);
  archive_entry* entry = archive_entry_new();
  archive_entry_set_pathname(entry, name.c_str());
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_perm(entry, 0644);
  // The size is declared before the header is written, and the data that follows must have just
  // that length.
  archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
  ASSERT_EQ(archive_write_header(out, entry), ARCHIVE_OK);
  ASSERT_EQ(archive_write_data(out, bytes.data(), bytes.size()), static_cast<la_ssize_t>(bytes.size()));
  archive_entry_free(entry);
  // Closing writes what belongs at the end, such as the ZIP's central directory, so it must come
  // before the file is read.
  archive_write_close(out);
  archive_write_free(out);
}

// Three spots for three modes, CW, FT8 and a beacon, and two lines that are none: the header and
// the row count at the end. They give "3 spots, 0 rejected, 2 skipped" wherever this day is read.
// The FT8 row has no speed.
const std::string kRbnDay =
    "callsign,de_pfx,de_cont,freq,band,dx,dx_pfx,dx_cont,mode,db,date,speed,tx_mode\n"
    "DF2CK,DL,EU,14025.1,20m,K1ABC,K,NA,CQ,12,2026-03-01 00:14:07,22,CW\n"
    "W3LPL-2,K,NA,7074.0,40m,EA8BFK,EA8,AF,CQ,-5,2026-03-01 00:14:09,,FT8\n"
    "KM3T,K,NA,14100.0,20m,4U1UN,4U,NA,NCDXF B,8,2026-03-01 00:15:10,22,CW\n"
    "(3 rows)\n";

std::vector<nlohmann::json> JsonLines(const std::string& output) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    // The totals line and any messages are mixed into the output, so lines that do not open an
    // object are passed over. A broken object makes parse throw, which fails the test.
    if (!line.empty() && line.front() == '{') lines.push_back(nlohmann::json::parse(line));
  }
  return lines;
}

TEST(SpotsCommand, HelpPrintsItsOwnTextByteForByte) {
  TempDrive dir(TempDrive::kEmpty);
  const std::string text = ReadSourceFile("doc/spots.txt");
  // Two empty strings would compare equal, so a help text that could not be read must stop the
  // test here.
  ASSERT_FALSE(text.empty());
  // The third command line names a file that does not exist before --help: help is printed before
  // any source is opened.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, {"-h"}, {"missing.dat", "--json", "--help"}}) {
    const CommandResult run = Spots(dir.root, arguments);
    EXPECT_EQ(run.status, 0) << arguments[0];
    EXPECT_EQ(run.output, text) << arguments[0];
  }
  const CommandResult usage = RunProgram(dir.root, DXTALLY_BINARY, {"--help"});
  EXPECT_EQ(usage.output, ReadSourceFile("doc/usage.txt"));
  EXPECT_NE(usage.output.find("  spots SOURCE..."), std::string::npos);
}

TEST(SpotsCommand, AWrongCommandLineIsStatus2) {
  TempDrive dir(TempDrive::kEmpty);
  // The file is there and readable, so status 2 can come from the command line alone.
  dir.Write("day.csv", kRbnDay);
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{}, "no SOURCE given"},
      {{"--format=xml", "day.csv"}, "--format is dxspider, telnet or rbn, not 'xml'"},
      {{"--date=2026-13-01", "day.csv"}, "--date is YYYY-MM-DD, not '2026-13-01'"},
      {{"--bogus", "day.csv"}, "unknown option '--bogus'"},
      {{"day.csv", "--plan"}, "option '--plan' needs an argument"},
      {{"-C"}, "option '-C' needs an argument"},
  };
  for (const auto& c : cases) {
    const CommandResult run = Spots(dir.root, c.arguments);
    EXPECT_EQ(run.status, 2) << c.message;
    // The whole output is compared: nothing, not even a table header, may be printed before the
    // command line is accepted.
    EXPECT_EQ(run.output, "dxtally spots: " + c.message + "\nTry 'dxtally spots --help'.\n");
  }
}

TEST(SpotsCommand, ASourceThatCannotBeReadFailsWithOneLine) {
  TempDrive dir(TempDrive::kEmpty);
  dir.Write("notes.txt", "dear diary\nnothing here\n");
  // The CW segment ends at 14100 and the SSB one starts at 14050, so the error is on the plan's
  // fourth line, the number the message must carry.
  dir.Write("bad.plan", "plan mine 1\nband 20m 14000 14350\nsegment CW 14000 14100\nsegment SSB 14050 14350\n");
  dir.Write("day.csv", kRbnDay);
  const struct {
    std::vector<std::string> arguments;
    std::string last;
  } cases[] = {
      {{"notes.txt"},
       "dxtally: notes.txt: no known format (looked for an RBN header, DXSpider '^' fields or a 'DX de ' line in the "
       "first 50 lines)\n"},
      {{"--plan=bad.plan", "day.csv"}, "dxtally: bad.plan:4: the segment overlaps or comes before the one above it\n"},
      {{"-C", "nowhere"}, "dxtally: nowhere/packclus/dx.dat: path not found\n"},
  };
  // With -C and no source the drive's packclus/dx.dat is read, which is why the third case names a
  // file the command line does not.
  for (const auto& c : cases) {
    const CommandResult run = Spots(dir.root, c.arguments);
    EXPECT_EQ(run.status, 1) << c.arguments[0];
    // Named in one line; a source that cannot be read leaves the others read.
    EXPECT_NE(run.output.find(c.last), std::string::npos) << run.output;
  }
  const CommandResult missing = Spots(dir.root, {"missing.dat"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("dxtally: missing.dat: "), std::string::npos) << missing.output;
}

TEST(SpotsCommand, TheFirstTenRejectsOfEachFileAreShownAndAllCounted) {
  TempDrive dir(TempDrive::kEmpty);
  std::string lines;
  // These twelve lines have an empty last field, the spotter. The thirteenth is good and the empty
  // line after it counts as skipped, so with the reject of b.dat the totals are 1, 13 and 1.
  for (int i = 0; i < 12; ++i) lines += "14025.0^K1ABC^1772323200^c^\n";
  lines += "14025.0^K1ABC^1772323200^good^N0CALL\n\n";
  dir.Write("a.dat", lines);
  dir.Write("b.dat", "7074.0^^1772323200^c^N0CALL\n");
  const CommandResult run = Spots(dir.root, {"--csv", "a.dat", "b.dat"});
  EXPECT_EQ(run.status, 0);
  std::string expected;
  // Ten of the twelve rejects of a.dat are named, and b.dat starts a count of its own.
  for (int i = 1; i <= 10; ++i) expected += "a.dat:" + std::to_string(i) + ": empty spotter call\n";
  expected += "b.dat:1: empty DX call\n";
  std::string shown;
  std::istringstream in(run.output);
  for (std::string line; std::getline(in, line);) {
    // Both parts are needed: the good spot's CSV line ends in "a.dat:13" and would pass the first
    // test alone.
    if (line.find(".dat:") != std::string::npos && line.find(": empty") != std::string::npos) shown += line + "\n";
  }
  EXPECT_EQ(shown, expected);
  EXPECT_NE(run.output.find("2026-03-01T00:00:00Z,14025,K1ABC,N0CALL,good,20m,CW,no,a.dat:13\n"), std::string::npos)
      << run.output;
  const std::string summary = "1 spots, 13 rejected, 1 skipped\n";
  EXPECT_EQ(run.output.substr(run.output.size() - summary.size()), summary);
}

// A count prints no spot and no header: the counting line alone, on standard
// output, the rejects still named on standard error.
TEST(SpotsCommand, CountPrintsTheCountingLineAlone) {
  TempDrive dir(TempDrive::kEmpty);
  dir.Write("20260301.csv", kRbnDay);
  // One reject, one spot and one skipped empty line. Added to the RBN day's 3, 0 and 2 this gives
  // the last case's 4, 1 and 3.
  dir.Write("a.dat", "14025.0^^1772323200^c^N0CALL\n14025.0^K1ABC^1772323200^good^N0CALL\n\n");
  const struct {
    std::vector<std::string> arguments;
    std::string output;
  } cases[] = {
      {{"--count", "20260301.csv"}, "3 spots, 0 rejected, 2 skipped\n"},
      {{"--json", "20260301.csv", "--count"}, "3 spots, 0 rejected, 2 skipped\n"},
      {{"--count", "--csv", "a.dat", "20260301.csv"}, "a.dat:1: empty DX call\n4 spots, 1 rejected, 3 skipped\n"},
  };
  // The style and the place of --count among the arguments make no difference to the output, which
  // is compared whole, so a stray header would show.
  for (const auto& c : cases) {
    const CommandResult run = Spots(dir.root, c.arguments);
    EXPECT_EQ(run.status, 0) << c.arguments[1];
    EXPECT_EQ(run.output, c.output) << c.arguments[1];
  }
  // Standard error is thrown away here: the totals line that remains must have come from standard
  // output, and the reject's message must be gone.
  const std::optional<CommandResult> quiet =
      RunShell(dir.root, std::string("'") + DXTALLY_BINARY + "' spots --count a.dat 2>/dev/null");
  if (!quiet) GTEST_SKIP() << "no POSIX shell";
  EXPECT_EQ(quiet->output, "1 spots, 1 rejected, 1 skipped\n");
}

TEST(SpotsCommand, AnRbnDayPlainGzippedOrZippedAsJsonLines) {
  TempDrive dir(TempDrive::kEmpty);
  dir.Write("20260301.csv", kRbnDay);
  // The same bytes are stored in three ways, so the one set of expectations below holds for each
  // file.
  WriteCompressed(dir.Path("20260301.csv.gz"), "20260301.csv", kRbnDay, false);
  WriteCompressed(dir.Path("20260301.zip"), "20260301.csv", kRbnDay, true);
  for (const char* file : {"20260301.csv", "20260301.csv.gz", "20260301.zip"}) {
    const CommandResult run = Spots(dir.root, {"--json", file});
    EXPECT_EQ(run.status, 0) << file << run.output;
    const std::vector<nlohmann::json> spots = JsonLines(run.output);
    ASSERT_EQ(spots.size(), 3u) << file;
    EXPECT_EQ(spots[0]["time"], "2026-03-01T00:14:07Z");
    EXPECT_EQ(spots[0]["frequency"], 14025.1);
    EXPECT_EQ(spots[0]["dx"], "K1ABC");
    EXPECT_EQ(spots[0]["spotter"], "DF2CK");
    // The comment is put together from the row's db and speed columns, 12 and 22.
    EXPECT_EQ(spots[0]["comment"], "12 dB 22 WPM");
    EXPECT_EQ(spots[0]["band"], "20m");
    EXPECT_EQ(spots[0]["mode"], "CW");
    EXPECT_EQ(spots[0]["skimmer"], true);
    EXPECT_EQ(spots[0]["source"], std::string(file) + ":2");
    EXPECT_EQ(spots[1]["mode"], "FT8");
    EXPECT_EQ(spots[2]["mode"], "BEACON");
    EXPECT_NE(run.output.find("3 spots, 0 rejected, 2 skipped\n"), std::string::npos) << file;
  }
}

TEST(SpotsCommand, JsonEscapesAndLatin1CommentsBecomeUtf8) {
  TempDrive dir(TempDrive::kEmpty);
  // The first comment has a lone 0xA0, which is not UTF-8, and the escape %01, which stands for
  // one control byte. The second is UTF-8 already and must not be converted again.
  dir.Write("a.dat",
            "7272.0^KQ4TAX^1772323200^US-1044\xa0Lake \"quoted\" \\ %01^KK4WP\n"
            "7272.0^KQ4TAX^1772323200^caf\xc3\xa9^KK4WP\n");
  const CommandResult run = Spots(dir.root, {"--json", "a.dat"});
  const std::vector<nlohmann::json> spots = JsonLines(run.output);
  ASSERT_EQ(spots.size(), 2u) << run.output;
  // The comparison is made after the JSON is parsed, so it shows that quotes, backslash and the
  // control byte survive the escaping and come back as they were.
  EXPECT_EQ(spots[0]["comment"], "US-1044\xc2\xa0Lake \"quoted\" \\ \x01");
  EXPECT_EQ(spots[1]["comment"], "caf\xc3\xa9");
}

TEST(SpotsCommand, ADirectoryIsASpotsTreeReadInDateOrder) {
  TempDrive dir(TempDrive::kEmpty);
  dir.MakeDirectory("spots");
  dir.MakeDirectory("spots/2025");
  dir.MakeDirectory("spots/2026");
  // Day 10 is written before day 9 and also sorts before it as text, so just a numeric order gives
  // B before C. The three records share one time and differ in their DX call, which tells the
  // files apart.
  dir.Write("spots/2026/10.dat", "14025.0^C^1772323200^^N0CALL\n");
  dir.Write("spots/2026/9.dat", "14025.0^B^1772323200^^N0CALL\n");
  dir.Write("spots/2025/365.dat", "14025.0^A^1772323200^^N0CALL\n");
  // A .dys file lies in the same directory and must add no spot.
  dir.Write("spots/2026/9.dys", "TOTALS^1^0\n");
  const CommandResult run = Spots(dir.root, {"--csv", "spots"});
  EXPECT_EQ(run.status, 0) << run.output;
  std::string calls;
  std::istringstream in(run.output);
  for (std::string line; std::getline(in, line);) {
    // The DX call is the field after the frequency; seven is the length of ",14025,".
    if (line.starts_with("2026-")) calls += line.substr(line.find(",14025,") + 7, 1);
  }
  EXPECT_EQ(calls, "ABC");
}

TEST(SpotsCommand, StandardInputIsATelnetSessionPipedIn) {
  TempDrive dir(TempDrive::kEmpty);
  const std::optional<CommandResult> run =
      RunShell(dir.root,
               "printf 'login: N0CALL\\r\\nDX de DF2CK-#: 14025.0 K1ABC CW 5 dB 22 WPM CQ 2359Z\\a\\nDX de N0CALL: "
               "14200.0 W1AW ssb 0001Z\\n' | '" DXTALLY_BINARY "' spots --date=2026-03-01 --csv -");
  if (!run) GTEST_SKIP() << "no POSIX shell";
  EXPECT_EQ(run->status, 0);
  EXPECT_NE(run->output.find("2026-03-01T23:59:00Z,14025,K1ABC,DF2CK-#,CW 5 dB 22 WPM CQ,20m,CW,yes,-:2\n"),
            std::string::npos)
      << run->output;
  // From 2359Z to 0001Z the time of day goes back, which means midnight has passed: --date gives
  // the first spot its day and this one falls on the next.
  EXPECT_NE(run->output.find("2026-03-02T00:01:00Z,14200,W1AW,N0CALL,ssb,20m,SSB,no,-:3\n"), std::string::npos);
  EXPECT_NE(run->output.find("2 spots, 0 rejected, 1 skipped\n"), std::string::npos);
}

TEST(SpotsCommand, ALinkBackUpASpotsTreeIsWalkedOnce) {
  TempDrive dir(TempDrive::kEmpty);
  std::filesystem::create_directories(dir.Path("spots/2026"));
  dir.Write("spots/2026/9.dat", "14025.0^A^1772323200^^N0CALL\n");
  // The link points from spots/2026 back to spots, so a walk that followed it would meet 9.dat
  // again and again.
  std::filesystem::create_symlink("..", dir.Path("spots/2026/loop"));
  const CommandResult run = Spots(dir.root, {"--csv", "spots"});
  EXPECT_EQ(run.status, 0) << run.output;
  // One spot shows that the file was read once.
  EXPECT_NE(run.output.find("1 spots, 0 rejected, 0 skipped\n"), std::string::npos) << run.output;
}

// The node run's band table (packclus/files/dxtally.dx): each band's label
// and its counts (total, SSB, CW, RTTY, FM, SAT).
std::map<std::string, std::vector<long>> NodeBandTable(const std::string& table) {
  std::map<std::string, std::vector<long>> rows;
  std::istringstream in(table);
  for (std::string line; std::getline(in, line);) {
    // A row is a line with a colon whose label starts with a word of digits alone, such as "20".
    // The TOTAL row and "DX no procesados" are left out by these two tests.
    const auto colon = line.find(':');
    if (colon == std::string::npos || line.find("TOTAL") != std::string::npos) continue;
    std::istringstream label(line.substr(0, colon));
    std::string name;
    if (!(label >> name) || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::istringstream numbers(line.substr(colon + 1));
    std::vector<long> counts;
    // Reading stops at the first thing that is not a number, so a short row gives a shorter vector
    // and the comparison fails.
    for (long n = 0; numbers >> n;) counts.push_back(n);
    rows[name] = counts;
  }
  return rows;
}

// Both programs read one dx.dat: `spots` with the legacy plan prints each record with its band and
// mode, the node run writes a table of sums. Adding up the former must give the latter.
TEST(SpotsCommand, TheLegacyPlanCountsADriveAsTheNodeRunsBandTable) {
  TempDrive drive;
  std::string records;
  // Every edge of the node's table that a text can name, and some in none.
  const char* frequencies[] = {
      "432000", "430000",   "144000",  "144149.9", "144150", "144350",  "144349.9", "145779.9", "145800",  "146000",
      "50000",  "50199.9",  "50100",   "50200",    "28000",  "28079.9", "28080",    "28100",    "28100.1", "29499.9",
      "29500",  "29700",    "24890",   "24929.9",  "24930",  "24990",   "21000",    "21080",    "21100.1", "21450",
      "18068",  "18110",    "18110.1", "18168",    "14000",  "14079.9", "14080",    "14100",    "14100.1", "14350",
      "10100",  "10140",    "10140.1", "10150",    "7000",   "7039.9",  "7040",     "7100",     "3500",    "3599.9",
      "3600",   "3619.9",   "3620",    "3800",     "1830",   "1839.1",  "1840",     "1850",     "1839.5",  "7200",
      "135.7",  "28100.05", "0",       "&H3A98",   "1.4e4"};
  int spotter = 0;
  // Each record gets a spotter call of its own, S1, S2 and so on.
  for (const char* frequency : frequencies) records += SpotRecord(frequency, "S" + std::to_string(++spotter));
  drive.Write("packclus/dx.dat", records);
  const CommandResult spots = Spots(drive.root, {"--plan=legacy", "--json", "-C", drive.root});
  ASSERT_EQ(spots.status, 0) << spots.output;
  const CommandResult node = RunProgram(drive.root, DXTALLY_BINARY, {});
  ASSERT_EQ(node.status, 0) << node.output;
  const auto table = NodeBandTable(drive.Read("packclus/files/dxtally.dx"));
  // Checked before comparing, so that a table whose layout was not understood fails here and not
  // as a long difference of counts.
  ASSERT_EQ(table.size(), 12u);
  // The plan names a band by its wavelength, the table by a number that is mostly the same; 70cm
  // is "432" there.
  const std::map<std::string, std::string> labels = {{"70cm", "432"}, {"2m", "2"},   {"6m", "6"},   {"10m", "10"},
                                                     {"12m", "12"},   {"15m", "15"}, {"17m", "17"}, {"20m", "20"},
                                                     {"30m", "30"},   {"40m", "40"}, {"80m", "80"}, {"160m", "160"}};
  // Column 0 is the row's total, so the modes start at 1, in the order of the table.
  const std::map<std::string, std::size_t> columns = {{"SSB", 1}, {"CW", 2}, {"RTTY", 3}, {"FM", 4}, {"SAT", 5}};
  std::map<std::string, std::vector<long>> counted;
  // Bands without a spot need a row of zeros, as the table has all twelve.
  for (const auto& [band, label] : labels) counted[label] = std::vector<long>(6, 0);
  for (const nlohmann::json& spot : JsonLines(spots.output)) {
    EXPECT_TRUE(spot["time"].is_null());
    if (spot["band"] == "out") continue;
    // at() throws for a band or a mode these maps do not know, so a new name fails the test and is
    // not quietly left out.
    std::vector<long>& row = counted.at(labels.at(spot["band"]));
    ++row[0];
    ++row[columns.at(spot["mode"])];
  }
  EXPECT_EQ(counted, table);
}

// The node run's band table as counts: each band's row, the TOTAL row and
// the spots out of band ("DX no procesados").
struct NodeCounts {
  // Keyed by the table's labels, each with six counts, the total first.
  std::map<std::string, std::vector<long>> bands;
  std::vector<long> total;
  // Stays -1 when the table has no such line, a value no count from the history can equal.
  long outOfBand = -1;
};

NodeCounts NodeCountsOf(const std::string& table) {
  NodeCounts counts;
  counts.bands = NodeBandTable(table);
  const auto total = table.find("TOTAL:");
  if (total != std::string::npos) {
    // The text is cut at the end of the TOTAL line, six bytes being the length of "TOTAL:",
    // because the numbers would otherwise be read on into the next line.
    std::istringstream numbers(table.substr(total + 6, table.find('\n', total) - total - 6));
    for (long n = 0; numbers >> n;) counts.total.push_back(n);
  }
  const std::string unprocessed = "DX no procesados: ";
  const auto out = table.find(unprocessed);
  // std::stol stops after the number, so the rest of the table does no harm.
  if (out != std::string::npos) counts.outOfBand = std::stol(table.substr(out + unprocessed.size()));
  return counts;
}

// What `spots --plan=legacy -C` gives of the drive at `root`, counted as the
// node run's band table counts.
NodeCounts HistoryCountsOf(const std::string& root, long& spots) {
  // The drive is at once the working directory and the argument of -C.
  const CommandResult run = Spots(root, {"--plan=legacy", "--json", "-C", root});
  EXPECT_EQ(run.status, 0) << run.output;
  const std::map<std::string, std::string> labels = {{"70cm", "432"}, {"2m", "2"},   {"6m", "6"},   {"10m", "10"},
                                                     {"12m", "12"},   {"15m", "15"}, {"17m", "17"}, {"20m", "20"},
                                                     {"30m", "30"},   {"40m", "40"}, {"80m", "80"}, {"160m", "160"}};
  const std::map<std::string, std::size_t> columns = {{"SSB", 1}, {"CW", 2}, {"RTTY", 3}, {"FM", 4}, {"SAT", 5}};
  NodeCounts counts;
  counts.total = std::vector<long>(6, 0);
  counts.outOfBand = 0;
  // Each band starts with zeros, to match a table that lists bands without spots.
  for (const auto& [band, label] : labels) counts.bands[label] = std::vector<long>(6, 0);
  spots = 0;
  for (const nlohmann::json& spot : JsonLines(run.output)) {
    ++spots;
    // The TOTAL row's #DX is every record; its modes are those in a band.
    ++counts.total[0];
    if (spot["band"] == "out") {
      // An out-of-band spot has by now entered the total and goes no further: it belongs to no
      // band's row and to no mode's sum.
      ++counts.outOfBand;
      continue;
    }
    std::vector<long>& row = counts.bands.at(labels.at(spot["band"]));
    ++row[0];
    ++row[columns.at(spot["mode"])];
    ++counts.total[columns.at(spot["mode"])];
  }
  return counts;
}

// Every kind of record the node run meets: each band edge, frequencies of no
// band, negative, zero, blank and garbage ones.
std::string RecordsOfEveryKind(int count) {
  // Seventy texts, so seventy records hold each one once and record 70 starts again with the
  // first. Besides numbers there are blanks, letters, hexadecimal and exponent forms, and one
  // exponent too large for a double: both programs have to treat them alike.
  static const char* const kFrequencies[] = {
      "432000",  "430000",  "144000",   "144149.9", "144150",  "144350", "145779.9", "145800",  "146000",   "50000",
      "50199.9", "50100",   "50200",    "28000",    "28079.9", "28080",  "28100",    "28100.1", "29499.9",  "29500",
      "29700",   "24890",   "24929.9",  "24930",    "24990",   "21000",  "21080",    "21100.1", "21450",    "18068",
      "18110",   "18110.1", "18168",    "14000",    "14079.9", "14080",  "14100",    "14100.1", "14350",    "10100",
      "10140",   "10140.1", "10150",    "7000",     "7039.9",  "7040",   "7100",     "3500",    "3599.9",   "3600",
      "3619.9",  "3620",    "3800",     "1830",     "1839.1",  "1840",   "1850",     "1839.5",  "7200",     "135.7",
      "-7005.0", "0.0",     "        ", "junk!!!!", "&H3A98",  "1.4e4",  "28100.05", "-14025",  "9e999999", "0"};
  std::string records;
  for (int i = 0; i < count; ++i) {
    records +=
        SpotRecord(kFrequencies[static_cast<std::size_t>(i) % std::size(kFrequencies)], "S" + std::to_string(i % 300));
  }
  return records;
}

TEST(SpotsCommand, TheLegacyPlanCountsEveryRecordOfADriveAsTheNodeRunDoes) {
  // The length of a record in bytes; a case's extra bytes are fewer than this and so make a part
  // of one.
  constexpr std::size_t kRecord = 86;
  const struct {
    const char* what;
    int records;
    std::size_t extraBytes;
  } cases[] = {
      {"6 records", 6, 0},
      {"every kind once", 70, 0},
      {"a short last record", 70, 43},
      {"4000 records", 4000, 0},
      {"3999 and a part", 3999, 50},
      {"a larger drive", 4600, 0},
      {"a larger drive, not whole records", 4600, 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = RecordsOfEveryKind(c.records);
    // Zero extra bytes add nothing; otherwise the file ends in the beginning of a record.
    bytes += SpotRecord("14025.0", "LAST").substr(0, c.extraBytes);
    // The node run gets a drive of its own with the whole file; the history gets another below, so
    // what one run writes cannot reach the other.
    TempDrive node;
    node.Write("packclus/dx.dat", bytes);
    ASSERT_EQ(RunProgram(node.root, DXTALLY_BINARY, {}).status, 0);
    const NodeCounts expected = NodeCountsOf(node.Read("packclus/files/dxtally.dx"));
    ASSERT_EQ(expected.bands.size(), 12u);
    // The history reads the whole file; the node run its last 4000 records,
    // a short last one among them.
    const std::size_t records = (bytes.size() + kRecord - 1) / kRecord;
    TempDrive history;
    // The node run's older records are cut off in front. For 4601 records these are the first 601,
    // or 51686 bytes, which leaves the cut at the start of a record.
    history.Write("packclus/dx.dat", bytes.substr(records > 4000 ? (records - 4000) * kRecord : 0));
    long spots = 0;
    const NodeCounts counted = HistoryCountsOf(history.root, spots);
    EXPECT_EQ(counted.bands, expected.bands);
    EXPECT_EQ(counted.total, expected.total);
    EXPECT_EQ(counted.outOfBand, expected.outOfBand);
    // The part counts as one spot: 70 records and 43 bytes give 71, 3999 and 50 bytes give 4000,
    // and the larger drives stay at 4000.
    EXPECT_EQ(spots, std::min<long>(4000, c.records + (c.extraBytes > 0 ? 1 : 0)));
  }
  // Below the node run's minimum, the history counts the records all the
  // same; only the node run refuses.
  TempDrive few;
  few.Write("packclus/dx.dat", RecordsOfEveryKind(5));
  long spots = 0;
  const NodeCounts counted = HistoryCountsOf(few.root, spots);
  EXPECT_EQ(spots, 5);
  // The total already includes spots out of band, so the sum is 5 only when there are none, which
  // holds for the first five frequencies.
  EXPECT_EQ(counted.total[0] + counted.outOfBand, 5);
}

// A capture holds times of day only: its last line lies at or before the
// file's modification time, and a live feed's first line at or before the
// clock.
TEST(SpotsCommand, TelnetLinesAreNeverDatedAfterTheFileOrTheClock) {
  TempDrive dir(TempDrive::kEmpty);
  // 23:55 is later in the day than the 21:09 at which the file is said to be written, so the spot
  // belongs to the day before, 2026-02-28.
  dir.Write("capture.txt", "DX de K1A:     14025.0  W1C          cq                     2355Z\n");
  // Written 2026-03-01T21:09Z.
  const std::int64_t written = 1772399340;
  // The first is the access time, the second the modification time, which has to be set after the
  // file's last write.
  const timespec times[2] = {{written, 0}, {written, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.Path("capture.txt").c_str(), times, 0), 0);
  const CommandResult file = Spots(dir.root, {"--csv", "capture.txt"});
  EXPECT_EQ(file.status, 0) << file.output;
  EXPECT_NE(file.output.find("2026-02-28T23:55:00Z,14025,W1C,K1A,"), std::string::npos) << file.output;

  // A line ten minutes ahead of the clock's time of day is yesterday's.
  const std::int64_t now = std::time(nullptr);
  // Cut to the whole minute, as the line carries hours and minutes alone. At least nine minutes
  // remain before the clock reaches it, enough for the program to start.
  const std::int64_t second = (now + 600) % 86400 / 60 * 60;
  std::int64_t expected = now / 86400 * 86400 + second;
  // Shortly before midnight the ten minutes lead past it: at 23:55 the line says 0005, which on
  // this same day is already over, so nothing is taken off.
  if (expected > now) expected -= 86400;
  char hhmm[8];
  std::snprintf(hhmm, sizeof hhmm, "%02d%02d", static_cast<int>(second / 3600), static_cast<int>(second % 3600 / 60));
  char stamp[32];
  const std::time_t shown = expected;
  // Built from the expected time and not by the program's own formatting, so the two are
  // independent.
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:00Z", std::gmtime(&shown));
  const std::optional<CommandResult> feed = RunShell(dir.root, std::string("printf 'DX de K1A: 14025.0 W1C cq ") +
                                                                   hhmm + "Z\\n' | '" DXTALLY_BINARY "' spots --csv -");
  if (!feed) GTEST_SKIP() << "no POSIX shell";
  EXPECT_EQ(feed->status, 0) << feed->output;
  EXPECT_NE(feed->output.find(std::string(stamp) + ",14025,W1C,K1A,"), std::string::npos) << feed->output;
}

}  // namespace
}  // namespace dxtally::testing
