// The exception hierarchy of Korvel. Every message is UTF-8 text, usually built from a
// resource string (see Resources.h) with Format().
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace korvel {

// Base of every exception the system raises itself.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  const std::string Message() const { return what(); }
};

// Errors of the object model: a list without an item class, and the like.
class EMObject : public Exception {
 public:
  using Exception::Exception;
};

// Incompatible assignments ("Cannot assign a X to a Y."), type mismatches, texts that do
// not convert to a number, and format strings that do not fit their arguments.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// An object handed to AttachObserver/DetachObserver that is no observer.
class EObserverError : public Exception {
 public:
  using Exception::Exception;
};

// A file that cannot be opened, read or written: carries the path and the operating
// system's reason besides the message.
class EFileError : public Exception {
 public:
  EFileError(const std::string& path, const std::string& reason, std::error_code code = {});
  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }
  // The operating system's error behind the reason; none for reasons of our own.
  const std::error_code& Code() const { return code_; }

 private:
  std::string path_;
  std::string reason_;
  std::error_code code_;
};

// The reason of an operating-system error in the current language: the common reasons a
// file operation fails come from the resource strings, any other from the system's own text.
std::string ErrorReason(const std::error_code& error);
// ErrorReason of an errno value.
std::string ErrnoReason(int error);

}  // namespace korvel
