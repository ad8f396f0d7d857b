#pragma once

#include <string>
#include <string_view>

#include "host/descriptor.h"
#include "host/drive.h"

namespace dxtally::host {

// A write-only text file: each append adds its bytes unchanged at the end.
// Appends collect in `pending` and reach the file at Flush, Close, or when a
// block is full; a file dropped without Close (a failed run) still gets
// whatever it was given, as far as the host takes it.
struct TextFile {
  Descriptor descriptor;
  std::string pending;

  TextFile() = default;
  explicit TextFile(Descriptor d);
  TextFile(TextFile&&) = default;
  TextFile& operator=(TextFile&&) = default;
  ~TextFile();
};

// Opens a file for writing, created when missing and cut to length 0 when
// present. Throws DosError.
TextFile CreateTextFile(const Drive& drive, std::string_view dosPath);

// Appends bytes. Throws DosError when a full block fails to reach the file.
void Append(TextFile& file, std::string_view bytes);

// Hands everything appended so far to the file system. Throws DosError (61 on
// a short write).
void Flush(TextFile& file);

// Flushes and closes the file. Throws DosError.
void Close(TextFile& file);

}  // namespace dxtally::host
