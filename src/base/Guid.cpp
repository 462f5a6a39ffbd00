/*
 * Makes random object identities, converts them to and from their braced text form, and hashes
 * them for use as keys. Each thread draws from its own generator, so creating an identity needs no
 * lock. Printing and parsing share one fixed layout of 38 characters and must change together.
 */
#include "base/Guid.h"

#include <cstring>
#include <random>

namespace korvel {
namespace {

// xoshiro256**: fast, with a period far beyond any number of objects a program makes.
class Xoshiro256 {
 public:
  Xoshiro256() {
    std::random_device device;
    for (auto& word : s_)
      word = (std::uint64_t(device()) << 32) ^ device();
    // An all-zero state would only ever produce zeros, so one word is forced to be non-zero.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 0x9E3779B97F4A7C15ull;
  }
  std::uint64_t Next() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    // Taken before s_[1] changes below; the order of these steps is part of the algorithm.
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
  }

 private:
  static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t s_[4];
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

TGUID NewGUID() {
  thread_local Xoshiro256 generator;
  std::uint8_t bytes[16];
  const std::uint64_t a = generator.Next();
  const std::uint64_t b = generator.Next();
  std::memcpy(bytes, &a, 8);
  std::memcpy(bytes + 8, &b, 8);
  TGUID g;
  std::memcpy(&g.Data1, bytes, 4);
  std::memcpy(&g.Data2, bytes + 4, 2);
  std::memcpy(&g.Data3, bytes + 6, 2);
  std::memcpy(g.Data4.data(), bytes + 8, 8);
  // The two masks fix six bits and leave 122 random ones. A Data4[0] of 0xFF becomes 0xBF, so the
  // fourth group always starts with 8, 9, A or B.
  g.Data3 = static_cast<std::uint16_t>((g.Data3 & 0x0FFF) | 0x4000);   // version 4
  g.Data4[0] = static_cast<std::uint8_t>((g.Data4[0] & 0x3F) | 0x80);  // RFC 4122 variant
  return g;
}

std::string GUIDToString(const TGUID& g) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "{";
  // Writes the highest digit first and keeps leading zeros: 0x1F with 8 digits gives 0000001F.
  auto put = [&](std::uint64_t v, int digits) {
    for (int i = digits - 1; i >= 0; --i)
      out.push_back(kHex[(v >> (4 * i)) & 0xF]);
  };
  put(g.Data1, 8);
  out.push_back('-');
  put(g.Data2, 4);
  out.push_back('-');
  put(g.Data3, 4);
  out.push_back('-');
  put(g.Data4[0], 2);
  put(g.Data4[1], 2);
  out.push_back('-');
  for (int i = 2; i < 8; ++i)
    put(g.Data4[static_cast<std::size_t>(i)], 2);
  out.push_back('}');
  return out;
}

bool TryStringToGUID(std::string_view t, TGUID& guid) {
  // The length is tested first, which makes every fixed position used below valid.
  if (t.size() != 38 || t[0] != '{' || t[37] != '}' || t[9] != '-' || t[14] != '-' ||
      t[19] != '-' || t[24] != '-')
    return false;
  bool ok = true;
  auto hex = [&](std::size_t pos, int digits) {
    std::uint64_t v = 0;
    for (int i = 0; i < digits; ++i) {
      const int h = HexValue(t[pos + static_cast<std::size_t>(i)]);
      // A bad character counts as 0 and parsing runs on; the single test of ok at the end rejects
      // the text, leaving the caller's guid untouched.
      if (h < 0) ok = false;
      v = (v << 4) | static_cast<std::uint64_t>(h < 0 ? 0 : h);
    }
    return v;
  };
  TGUID g;
  g.Data1 = static_cast<std::uint32_t>(hex(1, 8));
  g.Data2 = static_cast<std::uint16_t>(hex(10, 4));
  g.Data3 = static_cast<std::uint16_t>(hex(15, 4));
  g.Data4[0] = static_cast<std::uint8_t>(hex(20, 2));
  g.Data4[1] = static_cast<std::uint8_t>(hex(22, 2));
  for (std::size_t i = 0; i < 6; ++i)
    g.Data4[2 + i] = static_cast<std::uint8_t>(hex(25 + 2 * i, 2));
  if (!ok) return false;
  guid = g;
  return true;
}

std::size_t TGUIDHash::operator()(const TGUID& g) const noexcept {
  std::uint64_t a, b;
  std::memcpy(&a, &g, 8);
  std::memcpy(&b, reinterpret_cast<const char*>(&g) + 8, 8);
  // The multiplication comes before the XOR. Without it, two equal halves would cancel to 0 and
  // swapped halves would collide.
  return static_cast<std::size_t>(a * 0x9E3779B97F4A7C15ull ^ b);
}

}  // namespace korvel
