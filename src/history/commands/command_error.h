#pragma once

// A failure of a history command: what it is about and why. Caught once per
// command and printed as "dxtally: PATH: reason".

#include <string>

namespace dxtally::history::commands {

struct CommandError {
  std::string path;
  std::string reason;
};

}  // namespace dxtally::history::commands
