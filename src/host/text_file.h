#pragma once

#include <string>
#include <string_view>

#include "host/drive.h"
#include "host/opening.h"
#include "host/owned_handle.h"

namespace dxtally::host {

// A write-only text file: each append adds its bytes unchanged at the end.
// Appends collect in `pending` and reach the file at Flush, Close, or when a
// block is full; a file dropped without Close (a failed run) still gets
// whatever it was given, as far as the host takes it.
struct TextFile {
  OwnedHandle owner;
  std::string shownPath;
  std::string pending;

  TextFile() = default;
  TextFile(TextFile&& other) noexcept;
  // Assigning over an open file would have to decide what becomes of its
  // pending bytes; nothing needs it, so it is not offered.
  TextFile& operator=(TextFile&&) = delete;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();
};

// Opens the file `name` beneath `directory` for writing, created when missing
// and cut to length 0 when present; refused (75, nothing cut) as OpenRunFile
// refuses a file for writing, or when it is not a regular file. Throws
// DosError.
TextFile CreateTextFile(const HeldDirectory& directory, std::string_view name, OpenedFiles& opened);

// Opens a file for writing, created when missing and cut to length 0 when
// present; refused (75, nothing cut) when it is a symbolic link, not a
// regular file, or has more than one hard link. Throws DosError.
TextFile CreateTextFile(const Drive& drive, std::string_view dosPath);

// Appends bytes. Throws DosError when a full block fails to reach the file.
void Append(TextFile& file, std::string_view bytes);

// Hands everything appended so far to the file system. Throws DosError (61
// on a short write); what failed to go out is dropped, never written twice.
void Flush(TextFile& file);

// Flushes and closes the file. Throws DosError.
void Close(TextFile& file);

}  // namespace dxtally::host
