// TCompactString: bytes of text in 16 bytes, for the short texts that millions of objects
// keep (the names of points): up to 15 bytes are held inside, longer texts in a block of
// their own on the heap. A std::string takes 32 bytes for the same.
#pragma once

#include <cstddef>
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
    if (text.size() <= kInlineBytes) {
      unsigned char copy[kInlineBytes];
      std::memcpy(copy, text.data(), text.size());  // before a block it may lie in is freed
      Release();
      std::memcpy(bytes_, copy, text.size());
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
    return a.View() == b;
  }

 private:
  static constexpr std::size_t kInlineBytes = 15;
  // The last byte tells the form: the size of a text held inside (0..15), or kHeap.
  static constexpr std::size_t kTag = 15;
  static constexpr unsigned char kHeap = 0xFF;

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
