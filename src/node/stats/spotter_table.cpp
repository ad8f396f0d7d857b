#include "stats/spotter_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#include "base/int16.h"

namespace dxtally::stats {
namespace {

constexpr std::int16_t kSentinelSlot = 1;
constexpr std::int16_t kFirstSpotterSlot = 2;

// The length of the spotter field of a whole record.
constexpr std::size_t kFieldLength = 9;

CallKey KeyOf(std::string_view call) {
  CallKey key;
  // Nearly every call fills its field; copied as a fixed length, it takes a
  // couple of moves instead of a copy of any length.
  if (call.size() == kFieldLength) {
    std::memcpy(key.bytes.data(), call.data(), kFieldLength);
  } else {
    if (call.size() > kMaxCallLength) throw std::length_error("spotter call longer than 15 bytes");
    std::memcpy(key.bytes.data(), call.data(), call.size());
  }
  key.bytes[kMaxCallLength] = static_cast<char>(call.size());
  return key;
}

struct KeyWords {
  std::uint64_t first;
  std::uint64_t second;
};

KeyWords WordsOf(const CallKey& key) {
  KeyWords words;
  std::memcpy(&words.first, key.bytes.data(), sizeof words.first);
  std::memcpy(&words.second, key.bytes.data() + sizeof words.first, sizeof words.second);
  return words;
}

bool SameCall(const CallKey& a, const CallKey& b) {
  const KeyWords x = WordsOf(a);
  const KeyWords y = WordsOf(b);
  return x.first == y.first && x.second == y.second;
}

// The cell where the search for `key` starts. Multiplying by large odd
// numbers carries every byte of the key into the top bits, and the top bits
// pick the cell.
std::size_t HomeCell(const CallKey& key, std::size_t cellCount) {
  const KeyWords words = WordsOf(key);
  const std::uint64_t mixed = (words.first ^ (words.second * 0x9E3779B97F4A7C15ull)) * 0xD6E8FEB86659FD93ull;
  return static_cast<std::size_t>(mixed >> (64 - std::countr_zero(cellCount)));
}

// The index cell for `key`: the one holding its slot, or the free cell where
// it belongs.
std::size_t FindCell(const SpotterTable& table, const CallKey& key) {
  const std::size_t mask = table.index.size() - 1;
  std::size_t cell = HomeCell(key, table.index.size());
  while (table.index[cell] != 0 && !SameCall(table.calls[table.index[cell]], key)) cell = (cell + 1) & mask;
  return cell;
}

void RebuildIndex(SpotterTable& table, std::size_t cellCount) {
  table.index.assign(cellCount, 0);
  for (std::int16_t slot = kFirstSpotterSlot; slot <= table.lastSlot; ++slot) {
    table.index[FindCell(table, table.calls[static_cast<std::size_t>(slot)])] = static_cast<std::uint16_t>(slot);
  }
}

void Exchange(SpotterTable& table, std::size_t i, std::size_t j) {
  std::swap(table.counts[i], table.counts[j]);
  std::swap(table.calls[i], table.calls[j]);
}

// The positions where a pass exchanged, in increasing order; room for one
// per slot, left unwritten until a pass fills it.
struct Exchanges {
  explicit Exchanges(std::size_t slots) : positions(std::make_unique_for_overwrite<std::uint16_t[]>(slots)) {}
  std::unique_ptr<std::uint16_t[]> positions;
  std::size_t count = 0;
};

// Position i of a pass: slot i and slot i + gap exchange when the second has
// the higher count, and the position is noted for the next pass.
void ExchangeIfOutOfOrder(SpotterTable& table, std::size_t i, std::size_t gap, Exchanges& exchanged) {
  if (table.counts[i + gap] > table.counts[i]) {
    Exchange(table, i, i + gap);
    exchanged.positions[exchanged.count++] = static_cast<std::uint16_t>(i);
  }
}

// Positions a first pass checks at once before looking at them one by one.
constexpr std::size_t kBlockLength = 64;

// Whether any of the slots from `lower` on holds a lower count than the slot
// `gap` above it. It checks every pair, without stopping at the first, which
// the compiler can do many pairs at a time.
bool AnyOutOfOrder(const std::int16_t* lower, std::size_t gap) {
  std::uint16_t any = 0;
  for (std::size_t k = 0; k < kBlockLength; ++k) any |= lower[k + gap] > lower[k] ? 1 : 0;
  return any != 0;
}

// The first pass with a gap, at every position from slot 1 to `lastSlot` -
// gap in turn. A block of positions whose pairs are all in order is passed
// over whole: looking at them one by one would exchange nothing.
void FirstPass(SpotterTable& table, std::size_t gap, Exchanges& exchanged) {
  exchanged.count = 0;
  const std::size_t lastPosition = static_cast<std::size_t>(table.lastSlot) - gap;
  std::size_t i = kSentinelSlot;
  for (; i + kBlockLength <= lastPosition + 1; i += kBlockLength) {
    if (!AnyOutOfOrder(table.counts.data() + i, gap)) continue;
    for (std::size_t k = 0; k < kBlockLength; ++k) ExchangeIfOutOfOrder(table, i + k, gap, exchanged);
  }
  for (; i <= lastPosition; ++i) ExchangeIfOutOfOrder(table, i, gap, exchanged);
}

// The pass after `previous` with the same gap, looking only where it can
// exchange. The slots i, i + gap, i + 2 gap, ... form a chain that a pass
// walks like one bubble pass: it carries the lowest count met so far along
// the chain, and leaves each slot holding the higher of that lowest count
// and the next slot's count. So it exchanges at i exactly when the next
// slot's count exceeds the lowest count on the chain up to i. Where a pass
// did not exchange at i + gap, it left slot i + gap holding the lowest count
// up to there, which no slot at or before i on the chain undercuts; the next
// pass finds nothing to exchange at i. It can exchange only at i - gap for
// the positions i where `previous` exchanged, and those come in increasing
// order, as a pass goes.
void RepeatedPass(SpotterTable& table, std::size_t gap, const Exchanges& previous, Exchanges& exchanged) {
  exchanged.count = 0;
  for (std::size_t k = 0; k < previous.count; ++k) {
    const std::size_t below = previous.positions[k];
    if (below >= kSentinelSlot + gap) ExchangeIfOutOfOrder(table, below - gap, gap, exchanged);
  }
}

// Twice the slots or more, so that searches stay short.
std::size_t CellCountFor(std::size_t slots) { return std::bit_ceil(std::max<std::size_t>(16, 2 * slots)); }

// Gives `key`, found in no slot, the next slot with count 1, and the free
// `cell` of the index.
void AddSpotter(SpotterTable& table, const CallKey& key, std::size_t cell) {
  const std::int16_t slot = base::Add16(table.lastSlot, 1);
  table.lastSlot = slot;
  table.calls.push_back(key);
  table.counts.push_back(1);
  table.index[cell] = static_cast<std::uint16_t>(slot);
  if (table.index.size() < 2 * static_cast<std::size_t>(slot)) RebuildIndex(table, 2 * table.index.size());
}

}  // namespace

SpotterTable CreateSpotterTable(std::size_t slotCount) {
  SpotterTable table;
  if (slotCount < 2) slotCount = 2;
  // Slots are filled one by one as spotters come, so the room is only
  // reserved: nothing is written twice.
  table.calls.reserve(slotCount);
  table.counts.reserve(slotCount);
  table.calls.resize(kFirstSpotterSlot);
  table.counts.resize(kFirstSpotterSlot, 0);
  table.index.assign(CellCountFor(slotCount), 0);
  return table;
}

std::size_t InitialSlotCount(float spotCount) {
  double top = std::nearbyint(static_cast<double>(spotCount) + 1.0);
  return top < 1.0 ? 2 : static_cast<std::size_t>(top) + 1;
}

void TallySpotter(SpotterTable& table, std::string_view call) {
  const CallKey key = KeyOf(call);
  const std::size_t cell = FindCell(table, key);
  if (const std::uint16_t slot = table.index[cell]; slot != 0) {
    std::int16_t& count = table.counts[slot];
    count = base::Add16(count, 1);
  } else {
    AddSpotter(table, key, cell);
  }
}

std::int16_t SpotterCount(const SpotterTable& table) {
  return static_cast<std::int16_t>(table.lastSlot - kSentinelSlot);
}

void RankSpotters(SpotterTable& table) {
  const auto lastSlot = static_cast<std::size_t>(table.lastSlot);
  std::size_t gap = 1;
  while (lastSlot >= gap) gap *= 2;
  Exchanges previous(lastSlot + 1);
  Exchanges exchanged(lastSlot + 1);
  while (gap > 1) {
    gap = (gap - 1) / 2;
    FirstPass(table, gap, exchanged);
    while (exchanged.count > 0) {
      std::swap(previous, exchanged);
      RepeatedPass(table, gap, previous, exchanged);
    }
  }
  table.index.clear();
}

}  // namespace dxtally::stats
