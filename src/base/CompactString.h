// TCompactString: bytes of text in 16 bytes, for the short texts that millions of objects
// keep (the names of points): up to 15 bytes are held inside, longer texts in a block of
// their own on the heap. A std::string takes 32 bytes for the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace korvel {

class TCompactString {
 public:
  TCompactString() noexcept { SetInlineSize(0); }
  explicit TCompactString(std::string_view text) : TCompactString() { Assign(text); }
  TCompactString(const TCompactString& other) : TCompactString() { Assign(other.View()); }
  TCompactString(TCompactString&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.SetInlineSize(0);
  }
  TCompactString& operator=(const TCompactString& other) {
    Assign(other.View());
    return *this;
  }
  TCompactString& operator=(TCompactString&& other) noexcept {
    if (this != &other) {
      Release();
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
      other.SetInlineSize(0);
    }
    return *this;
  }
  ~TCompactString() { Release(); }

  std::string_view View() const noexcept {
    if (!OnHeap()) return std::string_view(reinterpret_cast<const char*>(bytes_), InlineSize());
    const char* block = Block();
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    return std::string_view(block + sizeof size, size);
  }
  std::string Str() const { return std::string(View()); }
  bool Empty() const noexcept { return View().empty(); }

  // Takes a copy of `text`, which may be a part of this string's own bytes.
  void Assign(std::string_view text) {
    if (text.size() <= kInlineBytes && !OnHeap()) {
      CopyShort(bytes_, text.data(), text.size());  // reads all before it writes
      SetInlineSize(text.size());
      return;
    }
    if (text.size() <= kInlineBytes) {
      unsigned char copy[kInlineBytes];
      CopyShort(copy, text.data(), text.size());  // before the block it may lie in is freed
      Release();
      CopyShort(bytes_, reinterpret_cast<const char*>(copy), text.size());
      SetInlineSize(text.size());
      return;
    }
    const std::size_t size = text.size();
    char* block = new char[sizeof size + size];
    std::memcpy(block, &size, sizeof size);
    std::memcpy(block + sizeof size, text.data(), size);
    Release();
    std::memcpy(bytes_, &block, sizeof block);
    bytes_[kTag] = kHeap;
  }

  friend bool operator==(const TCompactString& a, std::string_view b) noexcept {
    if (a.OnHeap()) return a.View() == b;
    const std::size_t size = a.InlineSize();
    return size == b.size() && EqualShort(a.bytes_, b.data(), size);
  }

 private:
  static constexpr std::size_t kInlineBytes = 15;
  // The last byte tells the form: the size of a text held inside (0..15), or kHeap.
  static constexpr std::size_t kTag = 15;
  static constexpr unsigned char kHeap = 0xFF;

  // Copies and compares of at most 15 bytes as two words that may overlap, read before they
  // are written: no call of the library for the few bytes of a name.
  template <class Word>
  static void CopyWords(unsigned char* to, const char* from, std::size_t size) noexcept {
    Word first, last;
    std::memcpy(&first, from, sizeof first);
    std::memcpy(&last, from + size - sizeof last, sizeof last);
    std::memcpy(to, &first, sizeof first);
    std::memcpy(to + size - sizeof last, &last, sizeof last);
  }
  static void CopyShort(unsigned char* to, const char* from, std::size_t size) noexcept {
    if (size >= 8) return CopyWords<std::uint64_t>(to, from, size);
    if (size >= 4) return CopyWords<std::uint32_t>(to, from, size);
    if (size >= 2) return CopyWords<std::uint16_t>(to, from, size);
    if (size == 1) *to = static_cast<unsigned char>(*from);
  }
  template <class Word>
  static bool EqualWords(const unsigned char* a, const char* b, std::size_t size) noexcept {
    Word a1, a2, b1, b2;
    std::memcpy(&a1, a, sizeof a1);
    std::memcpy(&b1, b, sizeof b1);
    std::memcpy(&a2, a + size - sizeof a2, sizeof a2);
    std::memcpy(&b2, b + size - sizeof b2, sizeof b2);
    return a1 == b1 && a2 == b2;
  }
  static bool EqualShort(const unsigned char* a, const char* b, std::size_t size) noexcept {
    if (size >= 8) return EqualWords<std::uint64_t>(a, b, size);
    if (size >= 4) return EqualWords<std::uint32_t>(a, b, size);
    if (size >= 2) return EqualWords<std::uint16_t>(a, b, size);
    return size == 0 || *a == static_cast<unsigned char>(*b);
  }

  bool OnHeap() const noexcept { return bytes_[kTag] == kHeap; }
  std::size_t InlineSize() const noexcept { return bytes_[kTag]; }
  void SetInlineSize(std::size_t size) noexcept { bytes_[kTag] = static_cast<unsigned char>(size); }
  // The heap block: the size, then the bytes.
  char* Block() const noexcept {
    char* block = nullptr;
    std::memcpy(&block, bytes_, sizeof block);
    return block;
  }
  void Release() noexcept {
    if (OnHeap()) delete[] Block();
    SetInlineSize(0);
  }

  alignas(8) unsigned char bytes_[16];
};

}  // namespace korvel
