#include "base/FixedPool.h"

#include <cstdint>
#include <new>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define KORVEL_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVEL_POOL_ASAN 1
#endif
#endif

#ifdef KORVEL_POOL_ASAN
#include <sanitizer/asan_interface.h>
#elif defined(__linux__)
#include <sys/mman.h>
#define KORVEL_POOL_MMAP 1
#endif

namespace korvel {

// The head of every block; its slots follow it.
struct TFixedPool::TBlock {
  TBlock* prev = nullptr;  // in the list of open blocks
  TBlock* next = nullptr;
  void* freed = nullptr;  // slots given back, each holding the next one's address
  std::size_t used = 0;   // slots in use
  std::size_t fresh = 0;  // slots from here on were never handed out
  bool open = false;      // in the list of open blocks
};

namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);

constexpr std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// Where the slots of a block begin, after its head.
constexpr std::size_t kSlotsOffset = 64;

void Poison([[maybe_unused]] void* at, [[maybe_unused]] std::size_t bytes) {
#ifdef KORVEL_POOL_ASAN
  ASAN_POISON_MEMORY_REGION(at, bytes);
#endif
}

void Unpoison([[maybe_unused]] void* at, [[maybe_unused]] std::size_t bytes) {
#ifdef KORVEL_POOL_ASAN
  ASAN_UNPOISON_MEMORY_REGION(at, bytes);
#endif
}

// A block of kBlockBytes at a multiple of kBlockBytes. On Linux it is mapped directly, so
// that the heap's own rules for large blocks do not apply. (Huge pages were tried: they
// spare page faults but make the time of a read erratic where the system has to find them.)
void* NewBlockMemory() {
  constexpr std::size_t kBytes = TFixedPool::kBlockBytes;
#ifdef KORVEL_POOL_MMAP
  // Twice the size, then the parts before and after the aligned block are given back.
  void* raw =
      ::mmap(nullptr, 2 * kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = RoundUp(start, kBytes);
  if (aligned > start) ::munmap(raw, aligned - start);
  if (const std::uintptr_t tail = start + 2 * kBytes - (aligned + kBytes); tail > 0)
    ::munmap(reinterpret_cast<void*>(aligned + kBytes), tail);
  void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_POPULATE_WRITE
  // The pages at once, not one page fault each: a hint that older systems ignore.
  ::madvise(block, kBytes, MADV_POPULATE_WRITE);
#endif
  return block;
#else
  return ::operator new (kBytes, std::align_val_t{kBytes});
#endif
}

void DeleteBlockMemory(void* block) noexcept {
  constexpr std::size_t kBytes = TFixedPool::kBlockBytes;
#ifdef KORVEL_POOL_MMAP
  ::munmap(block, kBytes);
#else
  ::operator delete (block, std::align_val_t{kBytes});
#endif
}

}  // namespace

TFixedPool::TLock::TLock(std::atomic_flag& flag) : flag_(flag) {
  while (flag_.test_and_set(std::memory_order_acquire))
    std::this_thread::yield();
}

TFixedPool::TFixedPool(std::size_t slotSize)
    : slotSize_(RoundUp(slotSize < sizeof(void*) ? sizeof(void*) : slotSize, kAlign)),
      slotsPerBlock_((kBlockBytes - kSlotsOffset) / slotSize_) {
  static_assert(sizeof(TBlock) <= kSlotsOffset && kSlotsOffset % kAlign == 0);
}

TFixedPool::~TFixedPool() {
  while (open_) {
    TBlock* block = open_;
    Close(block);
    GiveBack(block);
  }
  if (spare_) GiveBack(spare_);
}

void TFixedPool::Open(TBlock* block) noexcept {
  block->open = true;
  block->prev = nullptr;
  block->next = open_;
  if (open_) open_->prev = block;
  open_ = block;
}

void TFixedPool::Close(TBlock* block) noexcept {
  block->open = false;
  if (block->prev)
    block->prev->next = block->next;
  else
    open_ = block->next;
  if (block->next) block->next->prev = block->prev;
  block->prev = block->next = nullptr;
}

TFixedPool::TBlock* TFixedPool::TakeBlock() {
  if (TBlock* block = spare_) {
    spare_ = nullptr;
    return block;
  }
  void* memory = NewBlockMemory();
  ++blocks_;
  auto* block = new (memory) TBlock();
  Poison(static_cast<char*>(memory) + kSlotsOffset, kBlockBytes - kSlotsOffset);
  return block;
}

void TFixedPool::GiveBack(TBlock* block) noexcept {
  Unpoison(block, kBlockBytes);
  block->~TBlock();
  DeleteBlockMemory(block);
  --blocks_;
}

void* TFixedPool::Allocate() {
  const TLock lock(busy_);
  if (!open_) Open(TakeBlock());
  TBlock* block = open_;
  void* slot;
  if (block->freed) {
    slot = block->freed;
    Unpoison(slot, slotSize_);
    block->freed = *static_cast<void**>(slot);
  } else {
    slot = reinterpret_cast<char*>(block) + kSlotsOffset + block->fresh++ * slotSize_;
    Unpoison(slot, slotSize_);
  }
  ++block->used;
  ++inUse_;
  if (!block->freed && block->fresh == slotsPerBlock_) Close(block);  // full
  return slot;
}

void TFixedPool::Free(void* slot) noexcept {
  if (!slot) return;
  const TLock lock(busy_);
  auto* block = reinterpret_cast<TBlock*>(reinterpret_cast<std::uintptr_t>(slot) &
                                          ~static_cast<std::uintptr_t>(kBlockBytes - 1));
  *static_cast<void**>(slot) = block->freed;  // a slot freed twice is poisoned here already
  block->freed = slot;
  Poison(slot, slotSize_);
  --block->used;
  --inUse_;
  if (block->used > 0) {
    if (!block->open) Open(block);
    return;
  }
  // Empty: kept as the spare, or given back.
  if (block->open) Close(block);
  block->freed = nullptr;
  block->fresh = 0;
  if (!spare_) {
    spare_ = block;
    return;
  }
  GiveBack(block);
}

std::size_t TFixedPool::SlotsInUse() const {
  const TLock lock(busy_);
  return inUse_;
}

std::size_t TFixedPool::Blocks() const {
  const TLock lock(busy_);
  return blocks_;
}

}  // namespace korvel
