/*
 * Buffers stream output in a fixed block and passes it to the atomic file when the block fills, on
 * a flush or on Commit. Commit drains first, because bytes still in the buffer would otherwise be
 * absent from the committed file.
 */
#include "store/AtomicFileStream.h"

namespace korvel {
namespace detail {

TAtomicFileBuf::TAtomicFileBuf(std::string path) : file_(std::move(path)) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

void TAtomicFileBuf::Drain() {
  // The size must be taken before setp, which moves pptr back to the start.
  const auto size = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  file_.Write(std::string_view(buffer_.data(), size));
}

TAtomicFileBuf::int_type TAtomicFileBuf::overflow(int_type ch) {
  Drain();
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  *pptr() = traits_type::to_char_type(ch);
  pbump(1);
  return ch;
}

int TAtomicFileBuf::sync() {
  Drain();
  return 0;
}

void TAtomicFileBuf::Commit() {
  Drain();
  file_.Commit();
}

}  // namespace detail

TAtomicFileStream::TAtomicFileStream(std::string path)
    : TAtomicFileBufHolder(std::move(path)), std::iostream(&buf) {
  // Errors of the file (EFileError) pass out of the stream operations.
  exceptions(std::ios::badbit);
}

TAtomicFileStream::~TAtomicFileStream() = default;

void TAtomicFileStream::Commit() { buf.Commit(); }

}  // namespace korvel
