#include "history/cty/cty.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace dxtally::history::cty {
namespace {

// The real country files are read where they lie, never copied here.
std::filesystem::path RealCtyDir() { return std::filesystem::path(DXTALLY_REALDATA) / "cty"; }

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A small file of our own, with every kind of override and a continent
// override that no real vintage here has.
constexpr std::string_view kSmall =
    "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\r\n"
    "    DA,DB,DC,DL,=DL0ABC/MM(40)[50]{AF}<1.0/2.0>~-5.0~;\r\n"
    "United States:            05:  08:  NA:   37.60:    91.87:     5.0:  K:\n"
    "    K,W,N,AA,KG4(8)[11]{SA};\n"
    "Guantanamo Bay:           08:  11:  NA:   20.00:    75.00:     5.0:  KG4:\n"
    "    KG4AA,KG4AB,=KG4XYZ;\n"
    "Sicily:                   15:  28:  EU:   37.50:   -14.00:    -1.0:  *IT9:\n"
    "    IT9,=W1AW/IT9;\n";

CtyTable Parse(std::string_view text) {
  CtyTable table;
  auto error = ParseCty(text, table);
  EXPECT_FALSE(error) << *error;
  return table;
}

TEST(Cty, OverridesExactCallsAndPortableCalls) {
  const CtyTable table = Parse(kSmall);
  ASSERT_EQ(table.entities.size(), 4u);
  EXPECT_FALSE(table.entities[3].dxcc);
  EXPECT_EQ(table.entities[3].prefix, "IT9");
  struct Case {
    std::string_view call;
    std::string_view entity;  // empty: no match
    std::string_view continent;
    int cq;
  };
  const Case cases[] = {
      {"DL1XYZ", "Fed. Rep. of Germany", "EU", 14},
      {"dl1xyz-1", "Fed. Rep. of Germany", "EU", 14},
      {"DL1XYZ-#", "Fed. Rep. of Germany", "EU", 14},
      {"DL1XYZ-2-#", "Fed. Rep. of Germany", "EU", 14},
      {"DL1XYZ/P", "Fed. Rep. of Germany", "EU", 14},
      {"DL1XYZ/QRP/P", "Fed. Rep. of Germany", "EU", 14},
      // An exact call with its overrides; its own suffix is part of it.
      {"DL0ABC/MM", "Fed. Rep. of Germany", "AF", 40},
      {"DL0ABC", "Fed. Rep. of Germany", "EU", 14},
      // KG4 of the United States overrides the continent; the longer KG4AA
      // of Guantanamo wins over it; an exact call wins over both.
      {"KG4ZZ", "United States", "SA", 8},
      {"KG4AAA", "Guantanamo Bay", "NA", 8},
      {"KG4XYZ", "Guantanamo Bay", "NA", 8},
      {"KG4XYZ/P", "Guantanamo Bay", "NA", 8},
      // Portable calls: the part that is a prefix.
      {"DL/W1AW", "Fed. Rep. of Germany", "EU", 14},
      {"W1AW/DL", "Fed. Rep. of Germany", "EU", 14},
      {"IT9/DL1XYZ", "Sicily", "EU", 15},
      {"W1AW/IT9", "Sicily", "EU", 15},
      {"W1AW/B", "United States", "NA", 5},
      {"DL1XYZ/4", "Fed. Rep. of Germany", "EU", 14},
      {"QQ1XYZ", "", "", 0},
      {"", "", "", 0},
      {"-#", "", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.call));
    auto match = Lookup(table, c.call);
    if (c.entity.empty()) {
      EXPECT_FALSE(match);
      continue;
    }
    ASSERT_TRUE(match);
    EXPECT_EQ(match->entity->name, c.entity);
    EXPECT_EQ(match->continent, c.continent);
    EXPECT_EQ(match->cqZone, c.cq);
  }
}

TEST(Cty, MalformedFilesSayWhereAndWhy) {
  struct Case {
    std::string_view text;
    std::string_view reason;
  };
  const Case cases[] = {
      {"", "no entity in the file"},
      {"   \r\n\n", "no entity in the file"},
      {"Germany: 14: 28: EU: 51: -10: -1.0:\n  DL;", "line 1: an entity needs 8 fields ending in ':'"},
      {"Germany: 14: 28: EU: 51: -10: -1.0: DL:\n  DL,DA\n", "line 1: the prefixes of \"Germany\" do not end in ';'"},
      {"A: 1: 2: EU: 0: 0: 0: A:\n A;\nGermany: x: 28: EU: 51: -10: -1.0: DL:\n DL;",
       "line 3: bad zone for \"Germany\""},
      {"Germany: 14: 28: EU: 51: -10: -1.0: DL:\n  DL(x);", "line 1: bad CQ zone in \"DL(x)\""},
  };
  for (const auto& c : cases) {
    CtyTable table;
    auto error = ParseCty(c.text, table);
    ASSERT_TRUE(error) << c.text;
    EXPECT_EQ(*error, c.reason);
  }
}

TEST(Cty, RealVintages) {
  const auto dir = RealCtyDir();
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no real cty.dat files at " << dir;
  struct Case {
    std::string_view file;
    std::size_t entities;
    std::size_t notDxcc;
    std::string_view version;
  };
  // The counts are those of the files' entity lines (lines that do not start
  // with a blank) and of the lines whose primary prefix starts with `*`.
  const Case cases[] = {
      {"cty-2000-10-24-dxspider.dat", 340, 6, ""},
      {"cty-2007-01-15-dxspider.dat", 343, 6, ""},
      {"cty-2011-11-04-dxspider.dat", 348, 7, "VER20111103"},
      {"cty-2022-01-08-dxspider.dat", 346, 6, "VER20220108"},
      {"cty-VER20190904-pycluster.dat", 346, 6, "VER20190904"},
      {"cty-VER20260404-pycluster-crlf.dat", 346, 6, "VER20260404"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file));
    const CtyTable table = Parse(ReadAll(dir / c.file));
    EXPECT_EQ(table.entities.size(), c.entities);
    EXPECT_EQ(static_cast<std::size_t>(
                  std::count_if(table.entities.begin(), table.entities.end(), [](const Entity& e) { return !e.dxcc; })),
              c.notDxcc);
    EXPECT_EQ(table.version, c.version);
    // Calls every vintage places alike (names changed over the years, the
    // entities' primary prefixes did not).
    for (auto [call, prefix] : {std::pair{"EA8/DL1XYZ", "EA8"}, std::pair{"DL1XYZ/P", "DL"},
                                std::pair{"DL1XYZ-#", "DL"}, std::pair{"KH6ABC", "KH6"}, std::pair{"UA9ABC", "UA9"}}) {
      auto match = Lookup(table, call);
      ASSERT_TRUE(match) << call;
      EXPECT_EQ(match->entity->prefix, prefix) << call;
    }
  }

  const CtyTable newest = Parse(ReadAll(dir / "cty-VER20260404-pycluster-crlf.dat"));
  // An exact call of Hawaii under the United States' K; its neighbour is not one.
  EXPECT_EQ(Lookup(newest, "K2GT")->entity->name, "Hawaii");
  EXPECT_EQ(Lookup(newest, "K2GX")->entity->name, "United States");
  // Zone overrides of a prefix, and the longer prefix winning over RA8.
  auto ra8h = Lookup(newest, "RA8HA");
  ASSERT_TRUE(ra8h);
  EXPECT_EQ(ra8h->entity->name, "Asiatic Russia");
  EXPECT_EQ(ra8h->cqZone, 18);
  EXPECT_EQ(ra8h->ituZone, 31);
  EXPECT_EQ(Lookup(newest, "RA8AA")->cqZone, 17);
  // The lines of these three end in LF alone inside a CRLF file.
  EXPECT_EQ(Lookup(newest, "TX5S")->entity->name, "Clipperton Island");
  EXPECT_EQ(Lookup(newest, "TX5S")->continent, "NA");
  EXPECT_EQ(Lookup(newest, "FO5QS")->entity->name, "Marquesas Islands");
  EXPECT_EQ(Lookup(newest, "FO5QB")->entity->name, "French Polynesia");
  // A `*` entity: found, and not DXCC.
  auto vienna = Lookup(newest, "4U1VIC");
  ASSERT_TRUE(vienna);
  EXPECT_EQ(vienna->entity->name, "Vienna Intl Ctr");
  EXPECT_FALSE(vienna->entity->dxcc);
}

}  // namespace
}  // namespace dxtally::history::cty

namespace dxtally::history::cty {
namespace {

TEST(Cty, ThePrefixTreeFindsWhatEachLengthsLookUpFinds) {
  const auto dir = RealCtyDir();
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no real cty.dat files at " << dir;
  for (const auto& file : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(file.path().filename().string());
    CtyTable tree;
    ASSERT_FALSE(ParseCty(ReadAll(file.path()), tree));
    ASSERT_FALSE(tree.prefixTree.empty());
    CtyTable byLength = tree;
    byLength.prefixTree.clear();
    // Every prefix, and calls made of it as operators write them.
    std::vector<std::string> calls;
    for (const auto& [prefix, target] : tree.prefixes) {
      for (const std::string& call : {prefix, prefix + "1ABC", prefix + "Z/P", "W1AW/" + prefix, prefix + "/4",
                                      prefix.substr(0, prefix.size() - 1) + "Q9"})
        calls.push_back(call);
    }
    calls.insert(calls.end(), {"", "1", "?", "ZZZZZZ", "k1abc", "Q0X", "DL1XYZ-#"});
    for (const auto& call : calls) {
      const auto a = Lookup(tree, call);
      const auto b = Lookup(byLength, call);
      ASSERT_EQ(a.has_value(), b.has_value()) << call;
      if (!a) continue;
      EXPECT_EQ(a->entity - tree.entities.data(), b->entity - byLength.entities.data()) << call;
      EXPECT_EQ(a->continent, b->continent) << call;
      EXPECT_EQ(a->cqZone, b->cqZone) << call;
    }
  }
}

}  // namespace
}  // namespace dxtally::history::cty
