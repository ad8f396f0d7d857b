#include "host/owner_rights.h"

#include "base/dos_error.h"

namespace dxtally::host {

void TakeOwnerRights(const Drive& drive, const HeldDirectory& node) {
  bool keptSuperuser = false;
  if (NativeStatus status = drive.native->takeOwnerRights(node.at.handle, &keptSuperuser); status.number != 0) {
    ThrowNative(status, node.shownPath);
  }
  if (!keptSuperuser) return;
  // Whoever may write in either could put a link where a file of the run
  // belongs, and a run as the superuser would follow it anywhere.
  NodeInfo root;
  if (NativeStatus status = drive.native->inspect(NativeDirectory{}, drive.root, &root); status.number != 0) {
    ThrowNative(status, drive.root);
  }
  if (root.writableByOthers) throw base::DosError{base::kAccessDenied, drive.root, kRefusedWritableByOthers};
  NodeInfo directory;
  if (NativeStatus status = drive.native->identify(node.at.handle, &directory); status.number != 0) {
    ThrowNative(status, node.shownPath);
  }
  if (directory.writableByOthers) {
    throw base::DosError{base::kAccessDenied, node.shownPath, kRefusedWritableByOthers};
  }
}

}  // namespace dxtally::host
