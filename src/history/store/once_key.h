#pragma once

// The spotter as a spot's once-key compares it: one skimmer is one spotter
// whether a source names it as the Reverse Beacon Network's archive does
// ("OK1FCJ") or as a telnet relay of it does, with the suffix "-#"
// ("OK1FCJ-#").

#include <string_view>

namespace dxtally::history::store {

// `spotter` without a final "-#".
constexpr std::string_view OnceKeySpotter(std::string_view spotter) {
  if (spotter.size() > 2 && spotter.ends_with("-#")) spotter.remove_suffix(2);
  return spotter;
}

}  // namespace dxtally::history::store
