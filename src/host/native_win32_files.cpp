// The host's native calls on files and directories on Windows, through
// Win32 alone. Paths arrive as UTF-8 and go to the wide-character calls, so
// that a name means the same whatever the system's code pages are.

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/dos_error.h"
#include "host/native.h"
#include "host/native_win32.h"

namespace dxtally::host {
namespace win32 {
namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW-w64's headers lack.
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

// The system's own words for `code`, for the failures that have no error
// number of their own.
const char* SystemMessage(DWORD code) {
  thread_local char message[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, message,
                                sizeof message, nullptr);
  while (length > 0 && (message[length - 1] == '\r' || message[length - 1] == '\n' || message[length - 1] == ' ')) {
    --length;
  }
  if (length == 0) {
    std::snprintf(message, sizeof message, "system error %lu", static_cast<unsigned long>(code));
  } else {
    message[length] = '\0';
  }
  return message;
}

}  // namespace

// Windows error codes below 100 are those of DOS, so most map one to one.
NativeStatus FromError(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_DRIVE: return {base::kFileNotFound, nullptr};
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY: return {base::kPathNotFound, nullptr};  // a file where a directory belongs
    case ERROR_TOO_MANY_OPEN_FILES: return {base::kTooManyFiles, nullptr};
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return {base::kAccessDenied, nullptr};
    case ERROR_WRITE_PROTECT: return {base::kWriteProtected, nullptr};
    case ERROR_NOT_READY: return {base::kDriveNotReady, nullptr};
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_NOT_DOS_DISK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT: return {base::kMediaError, nullptr};
    case ERROR_BAD_UNIT:
    case ERROR_GEN_FAILURE: return {base::kDeviceIoError, nullptr};
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
    case kErrorDiskQuotaExceeded: return {base::kDiskFull, nullptr};
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return {base::kOutOfMemory, nullptr};
    default: return {base::kOtherFailure, SystemMessage(code)};
  }
}

NativeStatus LastError() { return FromError(GetLastError()); }

NativeStatus Refused(const char* reason) { return {base::kAccessDenied, reason}; }

NativeStatus Widen(const std::string& utf8, std::wstring* wide) {
  wide->clear();
  // A NUL would end the name early and open some other file.
  if (utf8.find('\0') != std::string::npos) return FromError(ERROR_INVALID_NAME);
  if (utf8.empty()) return {};
  int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (length == 0) return LastError();
  wide->resize(static_cast<std::size_t>(length));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide->data(), length);
  std::replace(wide->begin(), wide->end(), L'/', L'\\');
  return {};
}

// The path of `name` beneath `at`. Windows opens nothing relative to a
// directory handle through Win32, so the name is joined to the held
// directory's path; the held handle, which shares no right to delete, keeps
// that directory from being renamed or removed meanwhile.
std::string Joined(const NativeDirectory& at, const std::string& name) {
  if (at.hostPath.empty()) return name;
  if (name == ".") return at.hostPath;
  return at.hostPath + "/" + name;
}

// Whether the path of the held directory `at` still leads to it, checked
// after an opening by that path: the held handle keeps the directory itself
// from being renamed, this catches a directory above it renamed meanwhile.
NativeStatus CheckStillHeld(const NativeDirectory& at) {
  if (at.handle == kNoHandle) return {};
  BY_HANDLE_FILE_INFORMATION held{};
  if (!GetFileInformationByHandle(ToHandle(at.handle), &held)) return LastError();
  std::wstring wide;
  if (NativeStatus status = Widen(at.hostPath, &wide); status.number != 0) return status;
  HANDLE node = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (node == INVALID_HANDLE_VALUE) return LastError();
  BY_HANDLE_FILE_INFORMATION found{};
  const bool same = GetFileInformationByHandle(node, &found) != 0 &&
                    found.dwVolumeSerialNumber == held.dwVolumeSerialNumber &&
                    found.nFileIndexHigh == held.nFileIndexHigh && found.nFileIndexLow == held.nFileIndexLow;
  CloseHandle(node);
  return same ? NativeStatus{} : Refused(kRefusedReplaced);
}

namespace {

OVERLAPPED At(std::int64_t position) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(position));
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(position) >> 32);
  return at;
}

std::string Narrow(const wchar_t* wide) {
  int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), length, nullptr, nullptr);
  utf8.pop_back();  // the terminating NUL
  return utf8;
}

bool IsDirectory(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Whether the reparse point open at `file` names another file: symbolic
// links, junctions and mount points do; other reparse points (cloud
// placeholders, deduplicated files) hold their own bytes. A tag that cannot
// be read is taken for a link: refusing a file costs less than following a
// link.
bool NamesAnotherFile(HANDLE file) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  return !GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) ||
         IsReparseTagNameSurrogate(tag.ReparseTag);
}

// The handle, opened on a link itself rather than on what it names, is
// checked before a byte of the file is written or cut.
NativeStatus CheckWritable(HANDLE file) {
  if (GetFileType(file) != FILE_TYPE_DISK) return Refused(kRefusedNotRegular);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) return LastError();
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    if (NamesAnotherFile(file)) return Refused(kRefusedSymbolicLink);
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Refused(kRefusedNotRegular);
  return {};
}

NativeStatus CheckReadable(HANDLE file) {
  if (GetFileType(file) != FILE_TYPE_DISK) return Refused(kRefusedNotRegular);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) return LastError();
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Refused(kRefusedNotRegular);
  return {};
}

NativeStatus CutHandle(HANDLE file, std::int64_t length) {
  if (length < 0) return FromError(ERROR_NEGATIVE_SEEK);
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = length;
  if (!SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end)) return LastError();
  return {};
}

// Where each handle's next append goes. A synchronous handle's own file
// pointer would not do: every positioned read and write moves it.
struct AppendEnds {
  std::mutex mutex;
  std::unordered_map<HANDLE, std::int64_t> ends;
};

AppendEnds& TheAppendEnds() {
  static AppendEnds appendEnds;
  return appendEnds;
}

NativeStatus WriteAll(HANDLE file, std::int64_t position, const char* bytes, std::size_t length, std::size_t* done) {
  *done = 0;
  while (*done < length) {
    OVERLAPPED at = At(position + static_cast<std::int64_t>(*done));
    DWORD wrote = 0;
    if (!WriteFile(file, bytes + *done, Chunk(length - *done, kMaxFileChunk), &wrote, &at)) return LastError();
    if (wrote == 0) return {base::kDiskFull, nullptr};
    *done += wrote;
  }
  return {};
}

void Describe(const BY_HANDLE_FILE_INFORMATION& found, NodeInfo* info) {
  info->kind = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? NodeKind::kDirectory : NodeKind::kRegular;
  info->linkCount = found.nNumberOfLinks;
  info->volume = found.dwVolumeSerialNumber;
  info->fileId = (static_cast<std::uint64_t>(found.nFileIndexHigh) << 32) | found.nFileIndexLow;
}

NativeStatus Open(const NativeDirectory& at, const std::string& name, OpenMode mode, NativeHandle* handle) {
  std::wstring wide;
  if (NativeStatus status = Widen(Joined(at, name), &wide); status.number != 0) return status;
  DWORD access = GENERIC_READ;
  DWORD disposition = OPEN_EXISTING;
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  if (mode == OpenMode::kReadNoLink) {
    flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  } else if (mode != OpenMode::kRead) {
    // Never CREATE_ALWAYS or TRUNCATE_EXISTING: they would cut the file
    // before it is checked.
    access = mode == OpenMode::kUpdate ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE | FILE_READ_ATTRIBUTES;
    disposition = OPEN_ALWAYS;
    flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  }
  HANDLE file = CreateFileW(wide.c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    // Windows opens no directory as a file and says only "access denied".
    if (code == ERROR_ACCESS_DENIED && IsDirectory(wide)) return Refused(kRefusedNotRegular);
    return FromError(code);
  }
  // A file opened on the link itself is checked as one opened for writing.
  NativeStatus status = mode == OpenMode::kRead ? CheckReadable(file) : CheckWritable(file);
  if (status.number == 0) status = CheckStillHeld(at);
  if (status.number != 0) {
    CloseHandle(file);
    return status;
  }
  *handle = FromHandle(file);
  return {};
}

NativeStatus OpenDirectory(const NativeDirectory& at, const std::string& name, NativeHandle* directory) {
  std::wstring wide;
  if (NativeStatus status = Widen(Joined(at, name), &wide); status.number != 0) return status;
  // Others may read and write in it, but not rename or remove it while it is
  // held.
  // The reparse point itself is opened, so that a link (a junction, a mount
  // point, a symbolic link) is refused rather than followed; "." is the held
  // directory itself, reached however its path leads.
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (name == "." ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  HANDLE held = CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return {base::kPathNotFound, nullptr};
    return FromError(code);
  }
  BY_HANDLE_FILE_INFORMATION found{};
  if (!GetFileInformationByHandle(held, &found)) {
    NativeStatus status = LastError();
    CloseHandle(held);
    return status;
  }
  if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && NamesAnotherFile(held)) {
    CloseHandle(held);
    return Refused(kRefusedSymbolicLink);
  }
  if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    CloseHandle(held);
    return {base::kPathNotFound, nullptr};
  }
  if (NativeStatus status = CheckStillHeld(at); status.number != 0) {
    CloseHandle(held);
    return status;
  }
  *directory = FromHandle(held);
  return {};
}

NativeStatus Identify(NativeHandle handle, NodeInfo* info) {
  *info = NodeInfo{};
  BY_HANDLE_FILE_INFORMATION found{};
  if (!GetFileInformationByHandle(ToHandle(handle), &found)) return LastError();
  Describe(found, info);
  return {};
}

NativeStatus Close(NativeHandle handle) {
  HANDLE file = ToHandle(handle);
  {
    AppendEnds& appendEnds = TheAppendEnds();
    std::lock_guard<std::mutex> guard(appendEnds.mutex);
    appendEnds.ends.erase(file);
  }
  if (!CloseHandle(file)) return LastError();
  return {};
}

NativeStatus ReadAt(NativeHandle handle, std::int64_t position, char* out, std::size_t length, std::size_t* got) {
  *got = 0;
  if (position < 0) return FromError(ERROR_NEGATIVE_SEEK);
  while (*got < length) {
    OVERLAPPED at = At(position + static_cast<std::int64_t>(*got));
    DWORD read = 0;
    if (!ReadFile(ToHandle(handle), out + *got, Chunk(length - *got, kMaxFileChunk), &read, &at)) {
      DWORD code = GetLastError();
      if (code == ERROR_HANDLE_EOF) break;
      return FromError(code);
    }
    if (read == 0) break;
    *got += read;
  }
  return {};
}

NativeStatus WriteAt(NativeHandle handle, std::int64_t position, const char* bytes, std::size_t length) {
  if (position < 0) return FromError(ERROR_NEGATIVE_SEEK);
  std::size_t done = 0;
  return WriteAll(ToHandle(handle), position, bytes, length, &done);
}

NativeStatus Append(NativeHandle handle, const char* bytes, std::size_t length) {
  HANDLE file = ToHandle(handle);
  AppendEnds& appendEnds = TheAppendEnds();
  std::int64_t end = 0;
  {
    std::lock_guard<std::mutex> guard(appendEnds.mutex);
    end = appendEnds.ends[file];
  }
  std::size_t done = 0;
  NativeStatus status = WriteAll(file, end, bytes, length, &done);
  std::lock_guard<std::mutex> guard(appendEnds.mutex);
  appendEnds.ends[file] = end + static_cast<std::int64_t>(done);
  return status;
}

NativeStatus Size(NativeHandle handle, std::int64_t* size) {
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(ToHandle(handle), &length)) return LastError();
  *size = length.QuadPart;
  return {};
}

NativeStatus Cut(NativeHandle handle, std::int64_t length) { return CutHandle(ToHandle(handle), length); }

// Whether the name `wide` is itself a reparse point that names another file.
bool IsLinkAt(const std::wstring& wide) {
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  HANDLE link = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (link == INVALID_HANDLE_VALUE) return true;
  const bool names = NamesAnotherFile(link);
  CloseHandle(link);
  return names;
}

NativeStatus Inspect(const NativeDirectory& at, const std::string& name, NodeInfo* info) {
  *info = NodeInfo{};
  std::wstring wide;
  if (NativeStatus status = Widen(Joined(at, name), &wide); status.number != 0) return status;
  // Asking only for attributes conflicts with no other opening, and backup
  // semantics let a directory be opened too.
  HANDLE node = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (node == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) return FromError(code);
    // The attributes are those of the name itself, not of what it leads to:
    // a reparse point there is a link whose target is missing.
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      info->kind = NodeKind::kOther;
      info->symbolicLink = true;
    }
    return {};
  }
  NativeStatus status;
  BY_HANDLE_FILE_INFORMATION found{};
  info->symbolicLink = IsLinkAt(wide);
  if (GetFileType(node) != FILE_TYPE_DISK) {
    info->kind = NodeKind::kOther;
  } else if (!GetFileInformationByHandle(node, &found)) {
    status = LastError();
  } else {
    Describe(found, info);
  }
  CloseHandle(node);
  return status;
}

NativeStatus ListDirectory(const NativeDirectory& at, const std::string& name, std::vector<std::string>* names) {
  names->clear();
  std::wstring pattern;
  if (NativeStatus status = Widen(Joined(at, name), &pattern); status.number != 0) return status;
  // An empty path would list the current directory.
  if (pattern.empty()) return FromError(ERROR_PATH_NOT_FOUND);
  if (pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry{};
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    // The root of a drive has no "." or "..", so it can be empty.
    if (code == ERROR_FILE_NOT_FOUND) return {};
    return FromError(code);
  }
  do {
    if (std::wcscmp(entry.cFileName, L".") != 0 && std::wcscmp(entry.cFileName, L"..") != 0) {
      names->push_back(Narrow(entry.cFileName));
    }
  } while (FindNextFileW(search, &entry));
  DWORD code = GetLastError();
  FindClose(search);
  if (code != ERROR_NO_MORE_FILES) return FromError(code);
  return {};
}

constexpr Native kWin32Native{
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
}  // namespace win32

const Native& HostNative() { return win32::kWin32Native; }

}  // namespace dxtally::host
