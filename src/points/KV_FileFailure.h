// TKV_FileFailure: why a point file could not be read when it was last refreshed (gone,
// no access, not a regular file, any other failure of the system), with the error's own
// message. A window lists it beside the files whose lines failed; the export asks first.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace korvel {

enum class TKV_FailureKind : std::uint8_t {
  None,        // the file was read
  NotFound,    // no file at the path (or a folder of the path is missing)
  NoAccess,    // the system refuses to open it
  NotAFile,    // a folder, a device or a pipe
  Unreadable,  // any other failure to open or read it
};

struct TKV_FileFailure {
  TKV_FailureKind kind = TKV_FailureKind::None;
  // The error's message as an error box shows it: the path and the system's reason.
  std::string message;

  bool Failed() const { return kind != TKV_FailureKind::None; }
  // The kind in a few words of the current language ("файл не найден", "нет доступа", ...).
  std::string KindText() const;
  // The failure of a read that raised `error`.
  static TKV_FileFailure Of(const std::exception& error);
};

}  // namespace korvel
