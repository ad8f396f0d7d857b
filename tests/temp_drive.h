#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/drive.h"

namespace dxtally::testing {

// A temporary directory standing for a node's drive, removed afterwards.
// By default it holds packclus/ and packclus/files/, as a node's drive does.
struct TempDrive {
  enum Layout { kEmpty, kNode };
  explicit TempDrive(Layout layout = kNode);
  ~TempDrive();
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  host::Drive HostDrive() const { return host::Drive{root}; }
  std::string Path(std::string_view relative) const;
  void Write(std::string_view relative, std::string_view bytes) const;
  void AppendTo(std::string_view relative, std::string_view bytes) const;
  std::string Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  void MakeDirectory(std::string_view relative) const;

  std::string root;
};

// An 86-byte spot record as a node writes it: the frequency text, a DX call,
// time, date and comment in the middle, and the spotter call at byte 72,
// NUL-terminated when shorter than 9 bytes.
std::string SpotRecord(std::string_view frequencyText, std::string_view spotter);

// `count` records on `frequencyText`, spotted by calls "S0001", "S0002", ...
// starting at `firstSpotter`.
std::string NumberedSpots(int count, std::string_view frequencyText, int firstSpotter = 1);

}  // namespace dxtally::testing
