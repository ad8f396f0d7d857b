#include "history/commands/backup_command.h"

#include <getopt.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "history/commands/replace_file.h"
#include "history/store/backup.h"
#include "history/store/open_store.h"
#include "host/console.h"

namespace dxtally::history::commands {
namespace {

CommandResult Fail(int status, const std::string& line) { return {"", "dxtally: " + line + "\n", status}; }

constexpr int kStore = 1;
constexpr std::array<option, 2> kOptions = {{{"store", required_argument, nullptr, kStore}, {nullptr, 0, nullptr, 0}}};

// Whether `file` names the store itself (or one of SQLite's files beside it),
// which a copy renamed over it would wreck.
bool IsTheStore(const std::string& file, const std::string& store) {
  std::error_code error;
  if (std::filesystem::equivalent(file, store, error)) return true;
  const auto canonical = [](const std::string& path) {
    std::error_code ignored;
    return std::filesystem::weakly_canonical(path, ignored).string();
  };
  const std::string name = canonical(file);
  const std::string storeName = canonical(store);
  return name == storeName || name == storeName + "-wal" || name == storeName + "-shm" ||
         name == storeName + "-journal";
}

}  // namespace

CommandResult Backup(int argc, char** argv, const CommandEnvironment& environment) {
  std::optional<std::string> store;
  opterr = 0;
  optind = 0;  // glibc: start afresh, also after an earlier command line
  int c = 0;
  while ((c = getopt_long(argc, argv, ":", kOptions.data(), nullptr)) != -1) {
    if (c == kStore) {
      store = optarg;
    } else if (c == ':') {
      return Fail(2, "backup: " + std::string(argv[optind - 1]) + " needs a value");
    } else {
      return Fail(2, "backup: unknown option \"" +
                         (optopt != 0 ? std::string("-") + static_cast<char>(optopt) : std::string(argv[optind - 1])) +
                         "\"");
    }
  }
  if (optind == argc) return Fail(2, "backup: say where: dxtally backup FILE (dxtally backup --help)");
  if (argc - optind > 1) return Fail(2, "backup: unexpected \"" + std::string(argv[optind + 1]) + "\"");
  const std::string file = argv[optind];
  if (file.empty()) return Fail(2, "backup: FILE is empty");
  const std::string storePath = StorePath(store, environment);
  if (IsTheStore(file, storePath)) return Fail(2, "backup: " + file + " is the store itself; name another file");

  try {
    const store::Database db = store::OpenStore(storePath, store::Access::kRead);
    // A new copy may be read by whoever may read the store.
    struct stat status {};
    const unsigned mode = stat(storePath.c_str(), &status) == 0 ? (status.st_mode & 0666) : 0600;
    ReplaceFileBy(
        file,
        [&](const std::string& temporary) {
          try {
            store::BackupStore(db, temporary);
          } catch (const store::StoreError& error) {
            // The temporary name is gone when this is read: name the file asked for.
            if (error.path == temporary) throw store::StoreError(file, error.what());
            throw;
          }
        },
        mode);
  } catch (const store::StoreError& error) {
    return Fail(1, error.path + ": " + error.what());
  } catch (const FileError& error) {
    return Fail(1, error.path + ": " + error.what());
  }
  return {};
}

int RunBackupCommand(int argc, char** argv) {
  const CommandResult result = Backup(argc, argv, ProcessEnvironment());
  if (!result.err.empty()) {
    host::WriteConsoleLines(2, result.err,
                            result.status == 0 ? host::JournalPriority::kRefusal : host::JournalPriority::kFailure);
  }
  return result.status;
}

}  // namespace dxtally::history::commands
