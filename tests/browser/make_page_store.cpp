// Writes the small store and country file of the page's browser test:
//
//   make_page_store DIR
//
// DIR/store.sqlite holds the views' sample spots (2026-12-22 to
// 2026-12-24, the first day's only in the count tables), DIR/cty.dat places
// every call of them; the path counts are those the first import with that
// country file makes (of the kept spots, so they begin on 2026-12-23).

#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>

#include "base/failure.h"
#include "history/cty/cty.h"
#include "history/hand_store.h"
#include "history/store/open_store.h"
#include "history/store/path_counts.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_page_store DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  try {
    dxtally::testing::MakeHandStore(dir + "/store.sqlite", dxtally::testing::SampleSpots(), "2026-12-23");
    dxtally::history::cty::CtyTable table;
    if (dxtally::history::cty::ParseCty(dxtally::testing::kSampleCty, table)) throw std::runtime_error("bad cty.dat");
    const auto db = dxtally::history::store::OpenStore(dir + "/store.sqlite", dxtally::history::store::Access::kWrite);
    dxtally::history::store::PathCounting paths;
    dxtally::history::store::BeginPathCounts(db, paths, [&table](std::string_view call) {
      const auto match = dxtally::history::cty::Lookup(table, call);
      return match ? match->continent : std::string_view();
    });
    std::ofstream cty(dir + "/cty.dat", std::ios::binary);
    cty << dxtally::testing::kSampleCty;
    if (!cty.flush()) {
      std::fprintf(stderr, "make_page_store: cannot write %s/cty.dat\n", dir.c_str());
      return 1;
    }
  } catch (const dxtally::base::Failure& error) {
    std::fprintf(stderr, "make_page_store: %s: %s\n", error.path.c_str(), error.reason.c_str());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_page_store: %s\n", error.what());
    return 1;
  }
  return 0;
}
