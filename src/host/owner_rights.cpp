#include "host/owner_rights.h"

#include "base/dos_error.h"

namespace dxtally::host {

void TakeOwnerRights(std::initializer_list<RightsDirectory> chain) {
  for (const RightsDirectory& link : chain) {
    const HeldDirectory& held = *link.directory;
    bool keptSuperuser = false;
    if (NativeStatus status = held.native->takeOwnerRights(held.at.handle, &keptSuperuser); status.number != 0) {
      ThrowNative(status, link.shownPath);
    }
    // Not the superuser (any more): nothing beneath is reached with more
    // rights than this directory's owner has.
    if (!keptSuperuser) return;
  }
  for (const RightsDirectory& link : chain) {
    const HeldDirectory& held = *link.directory;
    NodeInfo info;
    if (NativeStatus status = held.native->identify(held.at.handle, &info); status.number != 0) {
      ThrowNative(status, link.shownPath);
    }
    if (info.writableByOthers) throw base::DosError{base::kAccessDenied, link.shownPath, kRefusedWritableByOthers};
  }
}

}  // namespace dxtally::host
