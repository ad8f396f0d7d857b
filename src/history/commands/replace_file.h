#pragma once

// Writing a whole file so that a reader sees the old one or the new one,
// never a part.

#include <functional>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "host/native.h"

namespace dxtally::history::commands {

// Writes bytes to a new file beside path (".NAME.XXXXXX"), syncs it and
// renames it onto path, through the host's replacement of a named file
// (host/replacement.h): the permissions of a regular file of that name are
// kept, so that an operator's chmod of a page lasts; where the name is
// anything else (a link, perhaps planted by another user to lend its
// target's mode) or nothing, the file gets exactly `newMode`, whatever the
// umask (a page is made to be read by a web server's user). Throws
// base::Failure, and leaves no new file behind, where any step fails.
void ReplaceFile(const std::string& path, std::string_view bytes, unsigned newMode = 0644,
                 const host::Native& native = host::HostNative());

// The same for a file that `fill` writes by its name (for a library that opens
// files itself): the temporary file, made empty and given its mode, is handed
// to `fill`, then flushed and renamed onto path. Where `fill` throws, the
// temporary file is removed and the exception goes on.
void ReplaceFileBy(const std::string& path, const std::function<void(const std::string& temporaryPath)>& fill,
                   unsigned newMode = 0644, const host::Native& native = host::HostNative());

}  // namespace dxtally::history::commands
