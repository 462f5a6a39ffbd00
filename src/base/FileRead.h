// Reading a whole input file. Only a regular file is read: a FIFO would block the program
// until another one writes to it, and a device such as /dev/zero never ends.
#pragma once

#include <string>

namespace korvel {

// The bytes of the file at the UTF-8 path. The file is opened without blocking and must be
// a regular file (symbolic links followed); anything else, and every failure to open or
// read, raises EFileError with the path and the reason.
std::string ReadFileBytes(const std::string& path);
// Opens the file as ReadFileBytes does and closes it again: raises the same EFileError when
// it could not be read, reads nothing.
void CheckFileReadable(const std::string& path);

}  // namespace korvel
