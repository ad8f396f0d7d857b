#include "temp_drive.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace dxtally::testing {

TempDrive::TempDrive(Layout layout) {
  // A fresh directory of a name no one else has taken.
  std::random_device seed;
  std::mt19937_64 random(seed());
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; root.empty(); ++attempt) {
    if (attempt == 100) throw std::runtime_error("cannot make a temporary drive in " + base.string());
    std::filesystem::path candidate = base / ("dxtally-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) root = candidate.generic_string();
  }
  if (layout == kNode) MakeDirectory("packclus/files");
}

TempDrive::~TempDrive() {
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

std::string TempDrive::Path(std::string_view relative) const { return root + "/" + std::string(relative); }

void TempDrive::Write(std::string_view relative, std::string_view bytes) const {
  std::ofstream out(Path(relative), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + Path(relative));
}

void TempDrive::AppendTo(std::string_view relative, std::string_view bytes) const {
  std::ofstream out(Path(relative), std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot append to " + Path(relative));
}

std::string TempDrive::Read(std::string_view relative) const {
  std::ifstream in(Path(relative), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + Path(relative));
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDrive::Exists(std::string_view relative) const {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(Path(relative), ignored));
}

void TempDrive::MakeDirectory(std::string_view relative) const { std::filesystem::create_directories(Path(relative)); }

std::string SpotRecord(std::string_view frequencyText, std::string_view spotter) {
  std::string record(86, '\0');
  record.replace(0, frequencyText.size(), frequencyText);
  const std::string middle = "EA8/K1XYZ    1230Z 12-Dic-2026 CQ CQ tnx QSO";
  record.replace(10, middle.size(), middle);
  record.replace(72, spotter.size(), spotter);
  return record;
}

std::string NumberedSpots(int count, std::string_view frequencyText, int firstSpotter) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    char call[16];
    std::snprintf(call, sizeof call, "S%04d", firstSpotter + i);
    bytes += SpotRecord(frequencyText, call);
  }
  return bytes;
}

}  // namespace dxtally::testing
