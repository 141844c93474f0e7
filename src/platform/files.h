// Reading a file named from outside the game (a settings file on the
// command line): only a regular file is opened, never waiting on a pipe or
// a device, and only up to a size.
#pragma once

#include <cstddef>
#include <string>

namespace topple {

// False with a short reason ("is not a regular file", "is larger than
// 65536 bytes", "cannot be read: ...") when the whole file was not read.
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error);

}  // namespace topple
