#pragma once

#include <utility>

#include "host/native.h"

namespace dxtally::host {

// The one owner of a native handle (an open file, a held directory, the
// drive's lock): move-only, and it lets go of what it holds when it goes.
struct OwnedHandle {
  const Native* native = nullptr;
  NativeHandle handle = kNoHandle;
  // How to let go: close it, or unlock the drive.
  bool isLock = false;

  OwnedHandle() = default;
  OwnedHandle(const Native* owner, NativeHandle held, bool lock = false) : native(owner), handle(held), isLock(lock) {}
  OwnedHandle(OwnedHandle&& other) noexcept
      : native(other.native), handle(std::exchange(other.handle, kNoHandle)), isLock(other.isLock) {}
  // Assigning lets go of what was held first.
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      LetGo();
      native = other.native;
      handle = std::exchange(other.handle, kNoHandle);
      isLock = other.isLock;
    }
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { LetGo(); }

  // The handle, no longer owned.
  NativeHandle Release() { return std::exchange(handle, kNoHandle); }

  // Lets go now; a close's failure is ignored, as it is where nothing could
  // be done about it.
  void LetGo() {
    NativeHandle held = Release();
    if (held == kNoHandle) return;
    if (isLock) {
      native->unlockDrive(held);
    } else {
      native->close(held);
    }
  }
};

}  // namespace dxtally::host
