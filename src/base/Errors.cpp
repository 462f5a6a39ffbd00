#include "base/Errors.h"

#include "base/Resources.h"

namespace korvel {

EFileError::EFileError(const std::string& path, const std::string& reason)
    : Exception(Format(Str(RS::rsfileerror), path, reason)), path_(path), reason_(reason) {}

}  // namespace korvel
