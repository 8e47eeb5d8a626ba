#pragma once

#include <sys/types.h>

#include <expected>
#include <string>
#include <string_view>

#include "common/error.h"

namespace files {

// Replaces the file at path with bytes so that a reader, or the next run after
// a crash or a full disk, finds either the old content or the new one whole,
// never a torn mixture. The bytes go to a fresh temporary file in the file's
// folder, which is flushed to the disk and then renamed over the file; the
// folder is flushed after the rename so that the new name survives a power
// cut. On failure the temporary file is removed and the old file is left
// untouched, and the error's message names the step that failed ("resolve",
// "create", "open", "write", "sync", "close" or "rename"), the file and the
// system's reason, as "rename /home/ann/.config/raidline/stats.json: Is a
// directory"; its code is the system's.
//
// - A symbolic link at path, or a chain of them, is followed: the file it
//   leads to is replaced, in that file's own folder, and the links stay as
//   they are (dotfile managers keep the real file elsewhere). A link that
//   leads nowhere has its target created; one that leads to anything but a
//   regular file (a /dev/null, a FIFO, a folder) is not followed into it and
//   the save fails.
// - A file that exists keeps its permission bits, so a private 0600 file
//   stays private; a new one is created with mode, less the process umask.
// - A file without the owner's write bit is not written, whoever the process
//   runs as (root included): the result is a "write" error with EACCES and
//   the file stays as it is.
// - When the folder takes no new file (EACCES, EPERM, EROFS on creating the
//   temporary one) but the file exists and may be written, the file is
//   rewritten in place instead: truncated, written and flushed. A crash in the
//   middle of that leaves it torn, but the alternative is never saving.
std::expected<void, common::Error> WriteFileAtomic(const std::string& path, std::string_view bytes, mode_t mode = 0644);

// What a damaged file is kept as, beside itself: "settings.json.bad".
inline constexpr std::string_view kDamagedSuffix = ".bad";

// WriteFileAtomic for a file that was found damaged when it was read (text
// that is no JSON object, most likely edited by hand): the program took its
// defaults instead, and writing over the file would lose the user's text
// without a word. So the file that path leads to is first renamed to
// "<file>.bad" in its own folder, replacing an older one, and one line on
// standard error says so; the new file gets the damaged file's permission
// bits. When there is no regular file to keep (it has gone since, or it is a
// folder, a FIFO or a device) this is WriteFileAtomic.
//
// The damaged file is never written over: when it may not be written (no
// owner write bit) or cannot be renamed (a read-only folder), nothing on the
// disk changes and the result is the error. Once it has been kept, a save
// that fails after it leaves the file missing, so the next call simply saves.
std::expected<void, common::Error> ReplaceDamagedFile(const std::string& path, std::string_view bytes,
                                                      mode_t mode = 0644);

}  // namespace files
