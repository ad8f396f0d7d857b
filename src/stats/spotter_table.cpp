#include "stats/spotter_table.h"

#include <cmath>
#include <utility>

#include "base/int16.h"

namespace dxtally::stats {
namespace {

constexpr std::int16_t kSentinelSlot = 1;
constexpr std::int16_t kFirstSpotterSlot = 2;

std::size_t HashCall(std::string_view call) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (char c : call) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return static_cast<std::size_t>(hash ^ (hash >> 29));
}

// The index cell for `call`: the one holding its slot, or the free cell where
// it belongs.
std::size_t FindCell(const SpotterTable& table, std::string_view call) {
  std::size_t mask = table.index.size() - 1;
  std::size_t cell = HashCall(call) & mask;
  while (table.index[cell] != 0 && table.calls[static_cast<std::size_t>(table.index[cell])] != call) {
    cell = (cell + 1) & mask;
  }
  return cell;
}

void RebuildIndex(SpotterTable& table, std::size_t cellCount) {
  table.index.assign(cellCount, 0);
  for (std::int16_t slot = kFirstSpotterSlot; slot <= table.lastSlot; ++slot) {
    table.index[FindCell(table, table.calls[static_cast<std::size_t>(slot)])] = slot;
  }
}

std::size_t CellCountFor(std::size_t slots) {
  std::size_t cells = 16;
  while (cells < 2 * slots) cells *= 2;
  return cells;
}

}  // namespace

SpotterTable CreateSpotterTable(std::size_t slotCount) {
  SpotterTable table;
  if (slotCount < 2) slotCount = 2;
  table.calls.resize(slotCount);
  table.counts.assign(slotCount, 0);
  table.index.assign(CellCountFor(slotCount), 0);
  return table;
}

std::size_t InitialSlotCount(float spotCount) {
  double top = std::nearbyint(static_cast<double>(spotCount) + 1.0);
  return top < 1.0 ? 2 : static_cast<std::size_t>(top) + 1;
}

void TallySpotter(SpotterTable& table, std::string_view call) {
  std::size_t cell = FindCell(table, call);
  if (std::int16_t slot = table.index[cell]; slot != 0) {
    std::int16_t& count = table.counts[static_cast<std::size_t>(slot)];
    count = base::Add16(count, 1);
    return;
  }
  std::int16_t slot = base::Add16(table.lastSlot, 1);
  std::size_t position = static_cast<std::size_t>(slot);
  if (position >= table.calls.size()) {
    table.calls.resize(position + 1);
    table.counts.resize(position + 1, 0);
  }
  table.lastSlot = slot;
  table.calls[position].assign(call);
  table.counts[position] = 1;
  table.index[cell] = slot;
  if (table.index.size() < 2 * static_cast<std::size_t>(slot)) RebuildIndex(table, 2 * table.index.size());
}

std::int16_t SpotterCount(const SpotterTable& table) {
  return static_cast<std::int16_t>(table.lastSlot - kSentinelSlot);
}

void RankSpotters(SpotterTable& table) {
  const int n = table.lastSlot;
  int gap = 1;
  while (n >= gap) gap *= 2;
  while (gap > 1) {
    gap = (gap - 1) / 2;
    bool exchanged;
    do {
      exchanged = false;
      for (int i = kSentinelSlot; i <= n - gap; ++i) {
        std::size_t a = static_cast<std::size_t>(i);
        std::size_t b = static_cast<std::size_t>(i + gap);
        if (table.counts[b] > table.counts[a]) {
          std::swap(table.calls[a], table.calls[b]);
          std::swap(table.counts[a], table.counts[b]);
          exchanged = true;
        }
      }
    } while (exchanged);
  }
  table.index.clear();
}

}  // namespace dxtally::stats
