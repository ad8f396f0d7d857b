#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "history/commands/show_command.h"
#include "history/render/prometheus.h"
#include "history/store/open_store.h"
#include "history/views/views.h"

namespace dxtally::history::commands {
namespace {

// Writes `text` to DIR/NAME through a temporary file in DIR renamed into
// place, so that a reader sees the old file or the new one, never a part.
std::optional<std::string> WriteInPlace(const std::string& dir, const std::string& name, const std::string& text) {
  std::string temporary = dir + "/." + name + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return dir + ": " + std::strerror(errno);
  auto fail = [&](int error) -> std::optional<std::string> {
    close(fd);
    unlink(temporary.c_str());
    return temporary + ": " + std::strerror(error);
  };
  // node_exporter may run as another user.
  if (fchmod(fd, 0644) != 0) return fail(errno);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno);
    done += static_cast<std::size_t>(n);
  }
  if (fsync(fd) != 0) return fail(errno);
  if (close(fd) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    return temporary + ": " + std::strerror(error);
  }
  const std::string target = dir + "/" + name;
  if (rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    return target + ": " + std::strerror(error);
  }
  return std::nullopt;
}

CommandResult Fail(int status, const std::string& line) { return {"", "dxtally: " + line + "\n", status}; }

}  // namespace

CommandResult Export(int argc, char** argv, const CommandEnvironment& environment) {
  ViewOptions options;
  if (auto error = ParseViewOptions(argc, argv, environment, options)) return Fail(2, "export: " + *error);
  if (!options.prometheusDir) return Fail(2, "export: say where: --prometheus DIR (dxtally export --help)");
  if (!options.operands.empty()) return Fail(2, "export: unexpected argument \"" + options.operands[0] + "\"");
  try {
    const store::Database db = store::OpenStore(options.storePath, store::Access::kRead);
    const std::string text = render::PrometheusText(views::ComputeMetrics(db, options.request.plan, environment.now));
    if (auto error = WriteInPlace(*options.prometheusDir, "dxtally.prom", text)) return Fail(1, *error);
    return {};
  } catch (const store::StoreError& error) {
    return Fail(1, error.path + ": " + error.what());
  }
}

}  // namespace dxtally::history::commands
