/*
 * Turns operating-system errors into readable reasons and builds the message of EFileError from a
 * path and such a reason. ErrnoReason wraps an errno value as a generic code and leaves the lookup
 * to ErrorReason, which picks a resource string for the conditions it lists.
 */
#include "base/Errors.h"

#include <cerrno>

#include "base/Resources.h"

namespace korvel {

EFileError::EFileError(const std::string& path, const std::string& reason, std::error_code code)
    : Exception(Format(Str(RS::rsfileerror), path, reason)),
      path_(path),
      reason_(reason),
      code_(code) {}

std::string ErrorReason(const std::error_code& error) {
  // The portable condition, so that a Windows error code finds its reason too.
  const std::error_condition condition = error.default_error_condition();
  // The errno constants below are valid only for the generic category; in another one the same
  // number may mean something else.
  if (condition.category() == std::generic_category()) {
    switch (condition.value()) {
      case ENOENT:
        return Str(RS::rserr_noent);
      case EACCES:
      case EPERM:
        return Str(RS::rserr_access);
      case EISDIR:
        return Str(RS::rserr_isdir);
      case ENOTDIR:
        return Str(RS::rserr_notdir);
      case ENOSPC:
        return Str(RS::rserr_nospace);
      case EROFS:
        return Str(RS::rserr_readonly);
      case EEXIST:
        return Str(RS::rserr_exists);
      case EIO:
        return Str(RS::rserr_io);
      case ENAMETOOLONG:
        return Str(RS::rserr_nametoolong);
      case EMFILE:
      case ENFILE:
        return Str(RS::rserr_toomanyfiles);
      case EBUSY:
        return Str(RS::rserr_busy);
      case ELOOP:
        return Str(RS::rserr_loop);
      case EFBIG:
        return Str(RS::rserr_toobig);
      // Unlisted conditions leave the switch and, like those of other categories, get the system's
      // own text.
      default:
        break;
    }
  }
  return error.message();
}

std::string ErrnoReason(int error) {
  return ErrorReason(std::error_code(error, std::generic_category()));
}

}  // namespace korvel
