#include "history/commands/backup_command.h"

#include <getopt.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "history/commands/command_error.h"
#include "history/commands/command_run.h"
#include "history/commands/replace_file.h"
#include "history/commands/store_path.h"
#include "history/store/backup.h"
#include "history/store/open_store.h"

namespace dxtally::history::commands {
namespace {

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

std::string TakeBackup(int argc, char** argv, const CommandEnvironment& environment) {
  auto wrong = [](const std::string& problem) { return CommandLineError{"backup", problem}; };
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
  const StoreLocation location =
      FindStore(storeOption, StoreUse::kView, environment.variable, environment.systemStore);
  if (IsTheStore(file, location.path)) throw wrong(Quoted(file) + " is the store itself; name another file");

  const store::Database db = OpenViewStore(location);
  // A new copy may be read by whoever may read the store.
  struct stat status {};
  const unsigned mode = stat(location.path.c_str(), &status) == 0 ? (status.st_mode & 0666) : 0600;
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
  return {};
}

}  // namespace

CommandResult Backup(int argc, char** argv, const CommandEnvironment& environment) {
  return RunCaught([&] { return TakeBackup(argc, argv, environment); });
}

int RunBackupCommand(int argc, char** argv) { return WriteResult(Backup(argc, argv, ProcessEnvironment())); }

}  // namespace dxtally::history::commands
