// TFixedPool: memory for many small objects of one size, such as the points of big point
// files. Slots are carved from large aligned blocks, so an object costs its own size and no
// allocator header, a million of them take a few dozen blocks, and freeing a slot finds its
// block from the address alone. A block whose slots are all free goes back to the system
// (one is kept for the next allocation). Every call is thread-safe.
//
// A class serves its objects from a pool through its own operator new and delete (see
// TKV_Point). In builds with AddressSanitizer free slots stay poisoned, so a use after free
// or a second delete of a pooled object is reported as for any other.
#pragma once

#include <atomic>
#include <cstddef>

namespace korvel {

class TFixedPool {
 public:
  // Every block spans this many bytes and starts at a multiple of it.
  static constexpr std::size_t kBlockBytes = std::size_t{2} << 20;

  // Slots of `slotSize` bytes (at least a pointer's size, at most a fraction of a block),
  // aligned as any object of that size needs.
  explicit TFixedPool(std::size_t slotSize);
  TFixedPool(const TFixedPool&) = delete;
  TFixedPool& operator=(const TFixedPool&) = delete;
  // Returns every block; slots still in use become invalid.
  ~TFixedPool();

  std::size_t SlotSize() const { return slotSize_; }
  // A slot of SlotSize bytes; std::bad_alloc when the system has no block to give.
  void* Allocate();
  // Gives back a slot that Allocate returned.
  void Free(void* slot) noexcept;

  // Slots in use and blocks held (the spare one included), for tests and diagnostics.
  std::size_t SlotsInUse() const;
  std::size_t Blocks() const;

 private:
  struct TBlock;
  // Held for a few instructions at a time, so a spinning lock costs less than a mutex.
  class TLock {
   public:
    explicit TLock(std::atomic_flag& flag);
    ~TLock() { flag_.clear(std::memory_order_release); }
    TLock(const TLock&) = delete;
    TLock& operator=(const TLock&) = delete;

   private:
    std::atomic_flag& flag_;
  };
  void Open(TBlock* block) noexcept;
  void Close(TBlock* block) noexcept;
  TBlock* TakeBlock();
  void GiveBack(TBlock* block) noexcept;

  mutable std::atomic_flag busy_;
  std::size_t slotSize_;
  std::size_t slotsPerBlock_;
  TBlock* open_ = nullptr;   // blocks with a free slot, the one to take from first
  TBlock* spare_ = nullptr;  // an empty block kept for the next allocation
  std::size_t blocks_ = 0;
  std::size_t inUse_ = 0;
};

}  // namespace korvel
