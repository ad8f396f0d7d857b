/*
 * Asks the host about sources through the native table and turns a failed status into a thrown
 * base::Failure with the path and the reason. OpenSourceFile fills a SourceFile, and the describe,
 * read and wait calls then work on its `input` handle, so the native table must outlive it. The
 * path functions go by name instead.
 */
#include "host/source_file.h"

#include <utility>

namespace dxtally::host {
namespace {

[[noreturn]] void Fail(const std::string& path, const NativeStatus& status) {
  throw base::Failure{path, SourceReason(status)};
}

}  // namespace

// The fixed words win even when the host gives a reason of its own; `status.reason` is used just
// for access denied and for numbers not listed here.
std::string SourceReason(const NativeStatus& status) {
  switch (status.number) {
    case base::kFileNotFound:
    case base::kPathNotFound: return "No such file or directory";
    case base::kAccessDenied: return status.reason != nullptr ? status.reason : "permission denied";
    case base::kDeviceIoError: return "input/output error";
    case base::kTooManyFiles: return "too many open files";
    case base::kOutOfMemory: return "out of memory";
    case base::kDriveNotReady: return "no such device";
    default: return status.reason != nullptr ? status.reason : "cannot be read";
  }
}

SourceFile OpenSourceFile(const Native& native, const std::string& path) {
  SourceFile source;
  source.native = &native;
  source.path = path;
  if (path == kStandardInputName) {
    source.standardInput = true;
    if (const NativeStatus status = native.standardInput(&source.input); status.number != base::kNoError) {
      Fail(path, status);
    }
    return source;
  }
  NativeHandle handle = kNoHandle;
  if (const NativeStatus status = native.open(NativeDirectory{}, path, OpenMode::kRead, &handle);
      status.number != base::kNoError) {
    // A directory is refused as what is not a regular file; say what it is.
    NodeInfo info;
    // Asked just after the open has failed. When inspect fails too, its status is dropped and the
    // open's own is reported.
    if (native.inspect(NativeDirectory{}, path, &info).number == base::kNoError && info.kind == NodeKind::kDirectory) {
      throw base::Failure{path, "Is a directory"};
    }
    Fail(path, status);
  }
  // `file` owns the handle and `input` is a plain copy of it, so `input` is good just as long as
  // `file` lives.
  source.file = OwnedHandle(&native, handle);
  source.input = handle;
  return source;
}

SourceFacts DescribeSourceFile(const SourceFile& source) {
  const Native& native = *source.native;
  SourceFacts facts;
  NodeInfo info;
  // Goes by the open handle, not the path, so the facts belong to the file being read even if the
  // path has since come to name another.
  if (const NativeStatus status = native.identify(source.input, &info); status.number != base::kNoError) {
    Fail(source.path, status);
  }
  facts.volume = info.volume;
  facts.fileId = info.fileId;
  std::int64_t size = 0;
  if (const NativeStatus status = native.size(source.input, &size); status.number != base::kNoError) {
    Fail(source.path, status);
  }
  facts.size = static_cast<std::uint64_t>(size);
  if (const NativeStatus status = native.modifiedTime(source.input, &facts.modified); status.number != base::kNoError) {
    Fail(source.path, status);
  }
  return facts;
}

std::size_t ReadSourceAt(const SourceFile& source, std::uint64_t position, char* out, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    std::size_t got = 0;
    // Asks for what is still lacking: with `length` 100 and a first read of 60 bytes, the second
    // asks for 40 at position + 60, placed at out + 60.
    if (const NativeStatus status = source.native->readAt(source.input, static_cast<std::int64_t>(position + done),
                                                          out + done, length - done, &got);
        status.number != base::kNoError) {
      Fail(source.path, status);
    }
    // Zero bytes without an error is the end; without this break the loop would never finish.
    if (got == 0) break;
    done += got;
  }
  return done;
}

// One native call with no loop, so a result below `length` is not yet the end of input.
std::size_t ReadSourceNext(const SourceFile& source, char* out, std::size_t length) {
  std::size_t got = 0;
  if (const NativeStatus status = source.native->readNext(source.input, out, length, &got);
      status.number != base::kNoError) {
    Fail(source.path, status);
  }
  return got;
}

bool WaitForSourceInput(const SourceFile& source, int timeoutMilliseconds) {
  bool ready = false;
  if (const NativeStatus status = source.native->waitForInput(source.input, timeoutMilliseconds, &ready);
      status.number != base::kNoError) {
    Fail(source.path, status);
  }
  return ready;
}

PathFacts DescribePath(const Native& native, const std::string& path) {
  NodeInfo info;
  if (const NativeStatus status = native.inspect(NativeDirectory{}, path, &info); status.number != base::kNoError) {
    Fail(path, status);
  }
  // Begins as kOther, which is why that case below sets nothing. A path that inspect reports as
  // kMissing is an answer here, not a throw.
  PathFacts facts{PathKind::kOther, info.volume, info.fileId, info.permissionBits};
  switch (info.kind) {
    case NodeKind::kMissing: facts.kind = PathKind::kMissing; break;
    case NodeKind::kRegular: facts.kind = PathKind::kFile; break;
    case NodeKind::kDirectory: facts.kind = PathKind::kDirectory; break;
    case NodeKind::kOther: break;
  }
  return facts;
}

PathKind KindOfPath(const Native& native, const std::string& path) { return DescribePath(native, path).kind; }

std::vector<std::string> NamesInDirectory(const Native& native, const std::string& path) {
  std::vector<std::string> names;
  if (const NativeStatus status = native.listDirectory(NativeDirectory{}, path, &names);
      status.number != base::kNoError) {
    Fail(path, status);
  }
  return names;
}

}  // namespace dxtally::host
