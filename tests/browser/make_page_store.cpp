// Writes the small store and country file of the page's browser test:
//
//   make_page_store DIR
//
// DIR/store.sqlite holds the views' sample spots (2026-12-22 to
// 2026-12-24, the first day's only in the count tables), DIR/cty.dat places
// every call of them.

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "base/failure.h"
#include "history/hand_store.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_page_store DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  try {
    dxtally::testing::MakeHandStore(dir + "/store.sqlite", dxtally::testing::SampleSpots(), "2026-12-23");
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
