/*
 * Turns the exception of a failed read into a kind and a message, and the kind into words from the
 * language resources. Of starts from Unreadable and narrows it only for an EFileError, by its
 * error code; KindText then picks the string for that kind.
 */
#include "points/KV_FileFailure.h"

#include <system_error>

#include "base/Errors.h"
#include "base/Resources.h"

namespace korvel {

TKV_FileFailure TKV_FileFailure::Of(const std::exception& error) {
  TKV_FileFailure failure{TKV_FailureKind::Unreadable, error.what()};
  const auto* file = dynamic_cast<const EFileError*>(&error);
  if (!file) return failure;
  // The portable condition lets the comparisons with std::errc below hold for codes of the
  // system's own category too.
  const std::error_condition condition = file->Code().default_error_condition();
  if (condition == std::errc::no_such_file_or_directory || condition == std::errc::not_a_directory)
    failure.kind = TKV_FailureKind::NotFound;
  else if (condition == std::errc::permission_denied ||
           condition == std::errc::operation_not_permitted)
    failure.kind = TKV_FailureKind::NoAccess;
  else if (condition == std::errc::is_a_directory || !file->Code())
    failure.kind = TKV_FailureKind::NotAFile;  // no code: the reader refused a device or pipe
  return failure;
}

std::string TKV_FileFailure::KindText() const {
  switch (kind) {
    case TKV_FailureKind::None:
      return {};
    case TKV_FailureKind::NotFound:
      return Str(RS::rskv_failnotfound);
    case TKV_FailureKind::NoAccess:
      return Str(RS::rskv_failnoaccess);
    case TKV_FailureKind::NotAFile:
      return Str(RS::rskv_failnotafile);
    case TKV_FailureKind::Unreadable:
      break;
  }
  return Str(RS::rskv_failunreadable);
}

}  // namespace korvel
