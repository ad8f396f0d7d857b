#pragma once

#include <string_view>

#include "host/drive.h"

namespace dxtally::host {

// The exclusive lock of one run per drive, held while it lives. It is
// advisory, taken on a directory of the drive, never on the cluster's
// database, and leaves no file behind.
struct DriveLock {
  const Native* native = nullptr;
  NativeHandle handle = kNoHandle;

  DriveLock() = default;
  DriveLock(DriveLock&& other) noexcept : native(other.native), handle(other.handle) { other.handle = kNoHandle; }
  DriveLock& operator=(DriveLock&&) = delete;
  DriveLock(const DriveLock&) = delete;
  DriveLock& operator=(const DriveLock&) = delete;
  ~DriveLock();
};

// Takes the lock for the directory `dosDirectory` of the drive, waiting up to
// `timeoutMilliseconds` while another run holds it. Throws DosError (75,
// "another run holds this drive", after the wait). Where the host cannot
// lock, the result holds no lock and the run goes on without.
DriveLock LockDrive(const Drive& drive, std::string_view dosDirectory, int timeoutMilliseconds);

}  // namespace dxtally::host
