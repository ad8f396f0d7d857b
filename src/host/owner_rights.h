#pragma once

#include <initializer_list>
#include <string>

#include "host/drive.h"

namespace dxtally::host {

// A held directory of the drive with the path that names it in a refusal.
struct RightsDirectory {
  const HeldDirectory* directory = nullptr;
  std::string shownPath;
};

// A run started as the superuser takes the user and group that own the first
// of `chain` (the drive's root, the node directory, the reports' directory
// where it exists, in that order) that the superuser does not own, and no
// other groups, before it opens anything beneath them: it can then read and
// write nothing that the drive's owner could not. Where the superuser owns
// them all, the run stays one, but then none of them may be writable by
// group or others, sticky or not: whoever may write in one could put a name
// there that a run as the superuser would act on. Elsewhere nothing changes.
// Throws DosError (75, "writable by others, refused", naming the directory).
void TakeOwnerRights(std::initializer_list<RightsDirectory> chain);

}  // namespace dxtally::host
