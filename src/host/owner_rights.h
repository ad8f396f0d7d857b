#pragma once

#include "host/drive.h"

namespace dxtally::host {

// A run started as the superuser takes the user and group that own the held
// node directory, and no other groups, before it opens anything else: it can
// then read and write nothing that the drive's owner could not. Where that
// owner is the superuser, the run stays one, but then neither the drive's
// root nor the node directory may be writable by group or others (unless
// sticky). Elsewhere nothing changes. Throws DosError (75, "writable by
// others, refused").
void TakeOwnerRights(const Drive& drive, const HeldDirectory& node);

}  // namespace dxtally::host
