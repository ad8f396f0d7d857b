#include "history/commands/backup_command.h"

#include <getopt.h>

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "history/commands/command_error.h"
#include "history/commands/command_run.h"
#include "history/commands/replace_file.h"
#include "history/commands/store_path.h"
#include "history/store/backup.h"
#include "history/store/open_store.h"
#include "host/native.h"
#include "host/source_file.h"

namespace dxtally::history::commands {
namespace {

constexpr int kStore = 1;
constexpr std::array<option, 2> kOptions = {{{"store", required_argument, nullptr, kStore}, {nullptr, 0, nullptr, 0}}};

// The directory of `path` and its last name.
std::pair<std::string, std::string> Split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool SameFile(const host::PathFacts& a, const host::PathFacts& b) {
  return a.kind != host::PathKind::kMissing && a.volume == b.volume && a.fileId == b.fileId;
}

// Whether `file` names the store itself (also by another spelling or a hard
// link) or one of SQLite's files beside it, which a copy renamed over it
// would wreck.
bool IsTheStore(const std::string& file, const std::string& store) {
  const host::Native& native = host::HostNative();
  try {
    if (SameFile(host::DescribePath(native, file), host::DescribePath(native, store))) return true;
    const auto [fileDirectory, fileName] = Split(file);
    const auto [storeDirectory, storeName] = Split(store);
    if (!SameFile(host::DescribePath(native, fileDirectory), host::DescribePath(native, storeDirectory))) return false;
    return fileName == storeName || fileName == storeName + "-wal" || fileName == storeName + "-shm" ||
           fileName == storeName + "-journal";
  } catch (const base::Failure&) {
    return false;  // what cannot be looked at is found out by the copy
  }
}

std::string TakeBackup(int argc, char** argv, const CommandEnvironment& environment) {
  auto wrong = [](const std::string& problem) { return base::CommandLineError{"backup", problem}; };
  std::optional<std::string> storeOption;
  opterr = 0;
  optind = 0;  // glibc: start afresh, also after an earlier command line
  int c = 0;
  while ((c = getopt_long(argc, argv, ":", kOptions.data(), nullptr)) != -1) {
    if (c == kStore) {
      storeOption = optarg;
    } else if (c == ':') {
      throw wrong("option " + Quoted(argv[optind - 1]) + " needs an argument");
    } else {
      throw wrong("unknown option " +
                  Quoted(optopt != 0 ? std::string("-") + static_cast<char>(optopt) : std::string(argv[optind - 1])));
    }
  }
  if (optind == argc) throw wrong("say where: dxtally backup FILE");
  if (argc - optind > 1) throw wrong("unexpected argument " + Quoted(argv[optind + 1]));
  const std::string file = argv[optind];
  if (file.empty()) throw wrong("FILE is empty");
  const StoreLocation location = FindStore(storeOption, StoreUse::kView, environment.variable, environment.systemStore);
  if (IsTheStore(file, location.path)) throw wrong(Quoted(file) + " is the store itself; name another file");

  const store::Database db = OpenViewStore(location);
  // A new copy may be read by whoever may read the store.
  const std::uint32_t storeBits = host::DescribePath(host::HostNative(), location.path).permissionBits;
  const unsigned mode = storeBits != 0 ? (storeBits & 0666U) : 0600U;
  ReplaceFileBy(
      file,
      [&](const std::string& temporary) {
        try {
          store::BackupStore(db, temporary);
        } catch (const base::Failure& error) {
          // The temporary name is gone when this is read: name the file asked for.
          if (error.path == temporary) throw base::Failure{file, error.reason};
          throw;
        }
      },
      mode);
  return {};
}

}  // namespace

CommandResult Backup(int argc, char** argv, const CommandEnvironment& environment) {
  return RunCaught([&] { return TakeBackup(argc, argv, environment); });
}

int RunBackupCommand(int argc, char** argv) { return WriteResult(Backup(argc, argv, ProcessEnvironment())); }

}  // namespace dxtally::history::commands
