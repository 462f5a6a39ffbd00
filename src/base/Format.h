// Printf-style formatting of resource strings, checked at run time: a placeholder whose
// argument is missing or of another kind raises EConvertError instead of reading past the
// arguments. Numbers always use the point as decimal separator.
//
// Placeholders: %[-][width][.precision]type with type
//   d  signed integer (precision = minimum number of digits, zero-padded: %.3d gives 007)
//   u  unsigned integer      x, X  hexadecimal integer
//   s  text                  f  fixed real (precision default 2)
//   g  general real (precision default 15)    e  scientific real
// and %% for a percent sign. Surplus arguments are ignored.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvel {

class FormatArg {
 public:
  enum class Kind { Signed, Unsigned, Real, Text };

  template <std::signed_integral T>
  FormatArg(T v) : kind_(Kind::Signed), i_(v) {}  // NOLINT(google-explicit-constructor)
  template <std::unsigned_integral T>
  requires(!std::same_as<T, bool>) FormatArg(T v) : kind_(Kind::Unsigned), u_(v) {}  // NOLINT
  template <std::floating_point T>
  FormatArg(T v) : kind_(Kind::Real), d_(static_cast<double>(v)) {}  // NOLINT
  FormatArg(std::string_view s) : kind_(Kind::Text), s_(s) {}        // NOLINT
  FormatArg(const std::string& s) : kind_(Kind::Text), s_(s) {}      // NOLINT
  FormatArg(const char* s) : kind_(Kind::Text), s_(s) {}             // NOLINT

  Kind kind() const { return kind_; }
  std::int64_t AsSigned() const { return i_; }
  std::uint64_t AsUnsigned() const { return u_; }
  double AsReal() const { return d_; }
  std::string_view AsText() const { return s_; }

 private:
  Kind kind_;
  union {
    std::int64_t i_;
    std::uint64_t u_;
    double d_;
  };
  std::string_view s_;
};

std::string FormatV(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return FormatV(format, list);
}

}  // namespace korvel
