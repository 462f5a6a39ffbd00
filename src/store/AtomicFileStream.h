// A write stream on a TAtomicFile: the bytes go to a temporary file beside the target, and
// the target is replaced only by Commit. A stream destroyed without Commit removes the
// temporary file and leaves the target as it was.
#pragma once

#include <array>
#include <iostream>
#include <streambuf>
#include <string>

#include "base/AtomicFile.h"

namespace korvel {

namespace detail {

// The stream buffer: collects bytes and hands them to the TAtomicFile in blocks.
class TAtomicFileBuf : public std::streambuf {
 public:
  explicit TAtomicFileBuf(std::string path);
  // Writes the collected bytes and commits the file.
  void Commit();
  const TAtomicFile& File() const { return file_; }

 protected:
  int_type overflow(int_type ch) override;
  int sync() override;

 private:
  void Drain();

  TAtomicFile file_;
  std::array<char, 65536> buffer_{};
};

// Holds the buffer so that it is constructed before the stream that uses it.
struct TAtomicFileBufHolder {
  explicit TAtomicFileBufHolder(std::string path) : buf(std::move(path)) {}
  TAtomicFileBuf buf;
};

}  // namespace detail

class TAtomicFileStream : private detail::TAtomicFileBufHolder, public std::iostream {
 public:
  // Creates the temporary file (EFileError when it cannot be created). A failed write
  // raises the EFileError of the TAtomicFile.
  explicit TAtomicFileStream(std::string path);
  ~TAtomicFileStream() override;

  // Completes the file: the target now holds exactly the bytes written (EFileError).
  void Commit();
  // The target, as given.
  const std::string& Path() const { return buf.File().Path(); }
};

}  // namespace korvel
