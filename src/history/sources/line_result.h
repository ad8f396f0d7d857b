#pragma once

// What one line of a text format turned out to be.

#include <cstdint>

namespace dxtally::history::sources {

enum class LineKind : std::uint8_t { kSpot, kSkipped, kRejected };

struct LineResult {
  LineKind kind = LineKind::kSkipped;
  // Why a rejected line was rejected; a text that lives as long as the program.
  const char* reason = nullptr;
};

inline constexpr LineResult kSpotLine{LineKind::kSpot, nullptr};
inline constexpr LineResult kSkippedLine{LineKind::kSkipped, nullptr};
inline LineResult RejectedLine(const char* reason) { return {LineKind::kRejected, reason}; }

}  // namespace dxtally::history::sources
