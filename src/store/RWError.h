// The errors of the recorders.
#pragma once

#include "base/Errors.h"

namespace korvel {

// The one error class of the recorders: a stored record that does not fit the object it is
// loaded into, a missing stream or object, and lengths or counts in damaged input that
// claim more than the stream still holds. The message is a formatted resource string.
class ERWError : public Exception {
 public:
  using Exception::Exception;
};

// The input holds no record of the object where one should start: it lacks the start
// marker or holds another class's record. Read from a file: the file is not of the
// kind asked for (a point file given for a project), rather than a damaged one.
class EForeignRecord : public ERWError {
 public:
  using ERWError::ERWError;
};

// The stream's own read error: it ended inside a field. Not an ERWError, as errors of the
// storage itself are not translated into recorder errors.
class EReadError : public Exception {
 public:
  using Exception::Exception;
};

// The stream's own write error: it did not take the bytes written to it.
class EWriteError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace korvel
