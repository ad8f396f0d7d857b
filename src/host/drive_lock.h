#pragma once

#include "host/drive.h"
#include "host/owned_handle.h"

namespace dxtally::host {

// The exclusive lock of one run per drive, held while it lives. It is
// advisory, taken on the held node directory itself, never on the cluster's
// database, and leaves no file behind. It holds nothing where the file
// system cannot lock.
struct DriveLock {
  OwnedHandle owner;
};

// Takes the lock on the held `directory`, waiting up to `timeoutMilliseconds`
// while another run holds it. Throws DosError: 75 "another run holds this
// drive" after the wait, or the failure to open or lock the directory (75
// for one the run cannot read). Only a file system that cannot lock gives a
// lock that holds nothing.
DriveLock LockDrive(const HeldDirectory& directory, int timeoutMilliseconds);

}  // namespace dxtally::host
