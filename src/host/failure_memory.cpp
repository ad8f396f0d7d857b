#include "host/failure_memory.h"

#include <cstdlib>
#include <new>

namespace dxtally::host {
namespace {

// Enough for an exception object and the lines of the fatal error report,
// many times over.
constexpr std::size_t kReserveSize = std::size_t{64} * 1024;

void* theReserve = nullptr;

void OnAllocationFailure() {
  ReleaseFailureMemory();
  throw std::bad_alloc();
}

}  // namespace

bool ReserveFailureMemory() {
  if (theReserve == nullptr) theReserve = std::malloc(kReserveSize);
  std::set_new_handler(OnAllocationFailure);
  return theReserve != nullptr;
}

void ReleaseFailureMemory() {
  std::free(theReserve);
  theReserve = nullptr;
}

}  // namespace dxtally::host
