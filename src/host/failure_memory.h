#pragma once

namespace dxtally::host {

// Sets memory aside for the failure path, once, before a run: the first
// allocation that fails lets it go and fails with std::bad_alloc, so that the
// run still has the memory to throw, catch and report its "out of memory"
// (7) instead of dying by a signal. False when not even that much memory is
// there: the run cannot start.
bool ReserveFailureMemory();

// Lets the reserve go now, for a failure that a host call reported as out of
// memory (7) before any allocation failed.
void ReleaseFailureMemory();

}  // namespace dxtally::host
