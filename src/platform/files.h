// Files named from outside the game (a settings file, a recording on the
// command line): only a regular file is opened, never waiting on a pipe or
// a device, and only up to a size.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace topple {

// False with a short reason ("is not a regular file", "is larger than
// 65536 bytes", "cannot be read: ...") when the whole file was not read.
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error);

// Opens `path` to be written from its start, made if it is missing
// (0644): nullptr with a reason ("is not a regular file", "cannot be
// written: ...") for anything but a regular file, which is then left as it
// was. A FIFO with no reader is refused at once, never waited on.
std::FILE* OpenRegularFileForWriting(const std::string& path, std::string& error);

}  // namespace topple
