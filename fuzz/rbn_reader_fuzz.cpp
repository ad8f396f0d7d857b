// RBN archive rows over arbitrary bytes (see reader_fuzz.h).

#include <cstddef>
#include <cstdint>

#include "reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return dxtally::fuzz::FuzzReader(dxtally::history::SourceFormat::kRbn, data, size);
}
