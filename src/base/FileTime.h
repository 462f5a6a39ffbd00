// Files as the rest of the system sees them: UTF-8 paths and modification times as
// date-time values.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/DateTime.h"

namespace korvel {

// A UTF-8 path as a filesystem path, and back.
std::filesystem::path ToPath(std::string_view utf8);
std::string FromPath(const std::filesystem::path& path);

bool FileExists(std::string_view path);

// Whether the two paths name the same file (the same device and inode, or on Windows the
// same volume and file index) once every symbolic link is followed; false when either does
// not exist. Hard links to one file are the same file.
bool IsSameFile(std::string_view a, std::string_view b);

// The last modification time of the file (UTC) as a date-time at the full resolution the
// file system keeps, or -1 when it cannot be read. Reading an unchanged file twice gives
// equal values.
TDateTime FileDateTime(std::string_view path);

// The file name without folder and without its last extension ("C:\data\pts 1.txt" and
// "/data/pts 1.txt" both give "pts 1"). Backslashes count as separators on every platform.
std::string FileTitle(std::string_view path);

}  // namespace korvel
