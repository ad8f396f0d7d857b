#include "fault_injector.h"

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace dxtally::testing {
namespace {

struct PlannedFault {
  Call call;
  std::string file;
  int nth;
  base::ErrorNumber error;
  int seen = 0;
};

struct PlannedAction {
  Call call;
  std::string file;
  std::function<void(int)> action;
  int seen = 0;
};

}  // namespace

struct PlannedShortReads {
  std::string file;
  int nth;
  std::size_t most;
  int seen = 0;
};

struct FaultPlan {
  std::vector<PlannedShortReads> shortReads;
  std::vector<PlannedFault> faults;
  std::vector<PlannedAction> actions;
  std::map<host::NativeHandle, std::string> paths;
  std::vector<std::pair<Call, std::string>> calls;
};

namespace {

// The native calls are plain functions, so they reach the plan of the one
// injector alive through this.
FaultPlan* thePlan = nullptr;

FaultPlan& ThePlan() { return *thePlan; }

const host::Native& Real() { return host::HostNative(); }

bool Names(const std::string& path, const std::string& file) {
  return path.size() >= file.size() && path.compare(path.size() - file.size(), file.size(), file) == 0;
}

int CountOf(Call call, const std::string& file) {
  int count = 0;
  for (const auto& [made, path] : ThePlan().calls) {
    if (made == call && Names(path, file)) ++count;
  }
  return count;
}

// Records a call and runs what is planned for it; returns the planned
// failure, or error 0 to go on with the real call.
host::NativeStatus Enter(Call call, const std::string& path) {
  FaultPlan& plan = ThePlan();
  plan.calls.emplace_back(call, path);
  for (PlannedAction& planned : plan.actions) {
    if (planned.call == call && Names(path, planned.file)) planned.action(++planned.seen);
  }
  for (PlannedFault& fault : plan.faults) {
    if (fault.call == call && Names(path, fault.file) && ++fault.seen == fault.nth) {
      return {fault.error, fault.error == base::kOtherFailure ? "injected failure" : nullptr};
    }
  }
  return {};
}

std::string PathOf(host::NativeHandle handle) {
  auto found = ThePlan().paths.find(handle);
  return found == ThePlan().paths.end() ? std::string() : found->second;
}

// The host path that a name beneath `at` stands for, as the calls are
// counted by.
std::string PathOf(const host::NativeDirectory& at, const std::string& name) {
  return at.hostPath.empty() ? name : at.hostPath + "/" + name;
}

// The length a read on `path` may have under the planned short reads.
std::size_t ReadLength(const std::string& path, std::size_t length) {
  for (PlannedShortReads& planned : ThePlan().shortReads) {
    if (Names(path, planned.file) && ++planned.seen >= planned.nth && length > planned.most) length = planned.most;
  }
  return length;
}

host::NativeStatus Open(const host::NativeDirectory& at, const std::string& name, host::OpenMode mode,
                        host::NativeHandle* handle) {
  const std::string path = PathOf(at, name);
  if (host::NativeStatus status = Enter(Call::kOpen, path); status.number != 0) return status;
  host::NativeStatus status = Real().open(at, name, mode, handle);
  if (status.number == 0) ThePlan().paths[*handle] = path;
  return status;
}

host::NativeStatus OpenDirectory(const host::NativeDirectory& at, const std::string& name,
                                 host::NativeHandle* directory) {
  const std::string path = PathOf(at, name);
  if (host::NativeStatus status = Enter(Call::kOpenDirectory, path); status.number != 0) return status;
  host::NativeStatus status = Real().openDirectory(at, name, directory);
  if (status.number == 0) ThePlan().paths[*directory] = path;
  return status;
}

host::NativeStatus Identify(host::NativeHandle handle, host::NodeInfo* info) {
  if (host::NativeStatus status = Enter(Call::kIdentify, PathOf(handle)); status.number != 0) return status;
  return Real().identify(handle, info);
}

host::NativeStatus Close(host::NativeHandle handle) {
  host::NativeStatus injected = Enter(Call::kClose, PathOf(handle));
  host::NativeStatus status = Real().close(handle);
  ThePlan().paths.erase(handle);
  return injected.number != 0 ? injected : status;
}

host::NativeStatus ReadAt(host::NativeHandle handle, std::int64_t position, char* out, std::size_t length,
                          std::size_t* got) {
  const std::string path = PathOf(handle);
  if (host::NativeStatus status = Enter(Call::kRead, path); status.number != 0) return status;
  return Real().readAt(handle, position, out, ReadLength(path, length), got);
}

host::NativeStatus WriteAt(host::NativeHandle handle, std::int64_t position, const char* bytes, std::size_t length) {
  if (host::NativeStatus status = Enter(Call::kWrite, PathOf(handle)); status.number != 0) return status;
  return Real().writeAt(handle, position, bytes, length);
}

host::NativeStatus Append(host::NativeHandle handle, const char* bytes, std::size_t length) {
  if (host::NativeStatus status = Enter(Call::kWrite, PathOf(handle)); status.number != 0) return status;
  return Real().append(handle, bytes, length);
}

host::NativeStatus Size(host::NativeHandle handle, std::int64_t* size) {
  if (host::NativeStatus status = Enter(Call::kSize, PathOf(handle)); status.number != 0) return status;
  return Real().size(handle, size);
}

host::NativeStatus Cut(host::NativeHandle handle, std::int64_t length) {
  if (host::NativeStatus status = Enter(Call::kCut, PathOf(handle)); status.number != 0) return status;
  return Real().cut(handle, length);
}

host::NativeStatus Inspect(const host::NativeDirectory& at, const std::string& name, host::NodeInfo* info) {
  if (host::NativeStatus status = Enter(Call::kInspect, PathOf(at, name)); status.number != 0) return status;
  return Real().inspect(at, name, info);
}

host::NativeStatus ListDirectory(const host::NativeDirectory& at, const std::string& name,
                                 std::vector<std::string>* names) {
  if (host::NativeStatus status = Enter(Call::kList, PathOf(at, name)); status.number != 0) return status;
  return Real().listDirectory(at, name, names);
}

host::NativeStatus LockDrive(const host::NativeDirectory& directory, int timeoutMilliseconds,
                             host::NativeHandle* lock) {
  if (host::NativeStatus status = Enter(Call::kLock, directory.hostPath); status.number != 0) return status;
  return Real().lockDrive(directory, timeoutMilliseconds, lock);
}

void UnlockDrive(host::NativeHandle lock) { Real().unlockDrive(lock); }

host::NativeStatus TakeOwnerRights(host::NativeHandle directory, bool* keptSuperuser) {
  return Real().takeOwnerRights(directory, keptSuperuser);
}

host::NativeStatus CreateBeside(const host::NativeDirectory& at, const std::string& name, std::uint32_t mode,
                                host::NativeHandle* handle, std::string* createdName) {
  const std::string path = PathOf(at, name);
  if (host::NativeStatus status = Enter(Call::kCreate, path); status.number != 0) return status;
  host::NativeStatus status = Real().createBeside(at, name, mode, handle, createdName);
  // The new file's calls are counted as the replaced name's.
  if (status.number == 0) ThePlan().paths[*handle] = path;
  return status;
}

host::NativeStatus SetPermissions(host::NativeHandle handle, std::uint32_t bits) {
  if (host::NativeStatus status = Enter(Call::kSetPermissions, PathOf(handle)); status.number != 0) return status;
  return Real().setPermissions(handle, bits);
}

host::NativeStatus Sync(host::NativeHandle handle) {
  if (host::NativeStatus status = Enter(Call::kSync, PathOf(handle)); status.number != 0) return status;
  return Real().sync(handle);
}

host::NativeStatus Rename(const host::NativeDirectory& at, const std::string& from, const std::string& to) {
  if (host::NativeStatus status = Enter(Call::kRename, PathOf(at, to)); status.number != 0) return status;
  return Real().rename(at, from, to);
}

host::NativeStatus Remove(const host::NativeDirectory& at, const std::string& name) {
  if (host::NativeStatus status = Enter(Call::kRemove, PathOf(at, name)); status.number != 0) return status;
  return Real().remove(at, name);
}

host::NativeStatus SyncDirectory(const host::NativeDirectory& at) {
  if (host::NativeStatus status = Enter(Call::kSyncDirectory, at.hostPath); status.number != 0) return status;
  return Real().syncDirectory(at);
}

host::NativeStatus MayWrite(const host::NativeDirectory& at, const std::string& name, bool* writable) {
  if (host::NativeStatus status = Enter(Call::kCheckAccess, PathOf(at, name)); status.number != 0) return status;
  return Real().mayWrite(at, name, writable);
}

host::NativeStatus StandardInput(host::NativeHandle* handle) {
  host::NativeStatus status = Real().standardInput(handle);
  if (status.number == 0) ThePlan().paths[*handle] = "-";
  return status;
}

host::NativeStatus ReadNext(host::NativeHandle handle, char* out, std::size_t length, std::size_t* got) {
  const std::string path = PathOf(handle);
  if (host::NativeStatus status = Enter(Call::kRead, path); status.number != 0) return status;
  return Real().readNext(handle, out, ReadLength(path, length), got);
}

host::NativeStatus WaitForInput(host::NativeHandle handle, int timeoutMilliseconds, bool* ready) {
  if (host::NativeStatus status = Enter(Call::kWait, PathOf(handle)); status.number != 0) return status;
  return Real().waitForInput(handle, timeoutMilliseconds, ready);
}

host::NativeStatus ModifiedTime(host::NativeHandle handle, std::int64_t* seconds) {
  if (host::NativeStatus status = Enter(Call::kIdentify, PathOf(handle)); status.number != 0) return status;
  return Real().modifiedTime(handle, seconds);
}

constexpr host::Native kInjectingNative = {
    .open = Open,
    .openDirectory = OpenDirectory,
    .close = Close,
    .identify = Identify,
    .readAt = ReadAt,
    .writeAt = WriteAt,
    .append = Append,
    .size = Size,
    .cut = Cut,
    .inspect = Inspect,
    .listDirectory = ListDirectory,
    .lockDrive = LockDrive,
    .unlockDrive = UnlockDrive,
    .takeOwnerRights = TakeOwnerRights,
    .createBeside = CreateBeside,
    .setPermissions = SetPermissions,
    .sync = Sync,
    .rename = Rename,
    .remove = Remove,
    .syncDirectory = SyncDirectory,
    .mayWrite = MayWrite,
    .standardInput = StandardInput,
    .readNext = ReadNext,
    .waitForInput = WaitForInput,
    .modifiedTime = ModifiedTime,
};

}  // namespace

FaultInjector::FaultInjector() : plan(std::make_unique<FaultPlan>()) {
  // The calls are plain functions and reach one plan: a second injector
  // would take the first one's calls.
  if (thePlan != nullptr) throw std::logic_error("a fault injector is active already");
  thePlan = plan.get();
}

FaultInjector::~FaultInjector() { thePlan = nullptr; }

// NOLINTNEXTLINE(readability-convert-member-functions-to-static): asked of a live injector
const host::Native* FaultInjector::NativeCalls() const { return &kInjectingNative; }

void FaultInjector::Fail(Call call, std::string_view file, int nth, base::ErrorNumber error) {
  // Calls made before the plan count too: `nth` numbers every call of the kind.
  plan->faults.push_back({call, std::string(file), nth, error, CountOf(call, std::string(file))});
}

void FaultInjector::Before(Call call, std::string_view file, std::function<void(int)> action) {
  plan->actions.push_back({call, std::string(file), std::move(action), CountOf(call, std::string(file))});
}

int FaultInjector::Count(Call call, std::string_view file) const {
  int count = 0;
  for (const auto& [made, path] : plan->calls) {
    if (made == call && Names(path, std::string(file))) ++count;
  }
  return count;
}

void FaultInjector::ShortReads(std::string_view file, int nth, std::size_t most) {
  plan->shortReads.push_back({std::string(file), nth, most, CountOf(Call::kRead, std::string(file))});
}

}  // namespace dxtally::testing
