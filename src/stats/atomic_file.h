#pragma once

#include <sys/types.h>

#include <expected>
#include <string>
#include <string_view>

#include "stats/error.h"

namespace stats {

// Replaces the file at path with bytes so that a reader, or the next run after
// a crash or a full disk, finds either the old content or the new one whole,
// never a torn mixture. The bytes go to a fresh temporary file in the same
// folder (created with mode, less the process umask), which is flushed to the
// disk and then renamed over path; the folder is flushed after the rename so
// that the new name survives a power cut. On failure the temporary file is
// removed and the old file is left untouched.
std::expected<void, Error> WriteFileAtomic(const std::string& path, std::string_view bytes, mode_t mode = 0644);

}  // namespace stats
