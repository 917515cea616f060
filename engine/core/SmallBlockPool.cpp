#include "core/SmallBlockPool.h"

#include <algorithm>
#include <array>

#if defined(__SANITIZE_ADDRESS__)
#define ENG_POOL_PASSTHROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENG_POOL_PASSTHROUGH 1
#endif
#endif

namespace eng {

#ifdef ENG_POOL_PASSTHROUGH

void* SmallBlockPool::allocate(std::size_t bytes) { return ::operator new(bytes ? bytes : 1); }
void SmallBlockPool::deallocate(void* block, std::size_t) noexcept { ::operator delete(block); }
void SmallBlockPool::prepare(std::size_t) {}
std::size_t SmallBlockPool::keptBlocks() { return 0; }
bool SmallBlockPool::recycles() { return false; }

#else

namespace {

// Size classes: 16-byte steps up to 256 bytes, then powers of two up to kLargestBlock.
constexpr std::size_t kFineStep = 16;
constexpr std::size_t kFineLimit = 256;
constexpr std::size_t kFineClasses = kFineLimit / kFineStep;  // 16..256
constexpr std::size_t kCoarseClasses = 8;                     // 512..65536
constexpr std::size_t kClasses = kFineClasses + kCoarseClasses;
static_assert(kFineLimit << kCoarseClasses == SmallBlockPool::kLargestBlock, "classes end at the largest block");

// 16 bytes give class 0, 17 give class 1 and 257 give class 16. For 600 the loop passes 512 and
// stops at 1024, which is class 17.
std::size_t classOf(std::size_t bytes) {
    if (bytes <= kFineLimit) return bytes == 0 ? 0 : (bytes - 1) / kFineStep;
    std::size_t c = kFineClasses;
    for (std::size_t size = kFineLimit * 2; size < bytes; size *= 2) ++c;
    return c;
}

std::size_t blockSizeOf(std::size_t cls) {
    return cls < kFineClasses ? (cls + 1) * kFineStep : kFineLimit << (cls - kFineClasses + 1);
}

// The link is stored in the free block itself; even the smallest block of 16 bytes has room for
// it.
struct FreeBlock {
    FreeBlock* next;
};

// Blocks fetched at once when a class's list is empty, at most, and their bytes at most.
constexpr std::size_t kRefillBlocks = 64;
constexpr std::size_t kRefillBytes = 4096;

struct ThreadCache {
    std::array<FreeBlock*, kClasses> heads{};
    std::array<std::size_t, kClasses> counts{};
    ~ThreadCache();
};

// Set once the thread's cache is destroyed: blocks freed later (by static destructors that run
// after the thread's own) go straight back to the system. A plain bool stays readable then.
thread_local bool t_cacheGone = false;

ThreadCache::~ThreadCache() {
    for (FreeBlock*& head : heads) {
        while (head) {
            FreeBlock* next = head->next;
            ::operator delete(head);
            head = next;
        }
    }
    t_cacheGone = true;
}

ThreadCache& cache() {
    thread_local ThreadCache c;
    return c;
}

}  // namespace

void* SmallBlockPool::allocate(std::size_t bytes) {
    if (bytes > kLargestBlock) return ::operator new(bytes);
    const std::size_t cls = classOf(bytes);
    if (!t_cacheGone) {
        ThreadCache& c = cache();
        if (FreeBlock* block = c.heads[cls]) {
            c.heads[cls] = block->next;
            --c.counts[cls];
            return block;
        }
    }
    const std::size_t size = blockSizeOf(cls);
    void* block = ::operator new(size);
    if (!t_cacheGone) {
        // The list of this class ran dry: a few more blocks of it come now, so the objects that
        // follow (a shower of coins, each with its actions) take those instead of each asking
        // the system in a frame of its own. About 4 KiB at a time, within the kept bound.
        ThreadCache& c = cache();
        const std::size_t bound = std::max(kKeptBlocksPerClass, kKeptBytesPerClass / size);
        std::size_t more = std::min<std::size_t>(kRefillBlocks - 1, kRefillBytes / size);
        more = std::min(more, bound > c.counts[cls] ? bound - c.counts[cls] : 0);
        for (std::size_t i = 0; i < more; ++i) {
            auto* extra = static_cast<FreeBlock*>(::operator new(size, std::nothrow));
            if (extra == nullptr) break;
            extra->next = c.heads[cls];
            c.heads[cls] = extra;
            ++c.counts[cls];
        }
    }
    return block;
}

void SmallBlockPool::deallocate(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes > kLargestBlock || t_cacheGone) {
        ::operator delete(block);
        return;
    }
    const std::size_t cls = classOf(bytes);
    ThreadCache& c = cache();
    const std::size_t size = blockSizeOf(cls);
    // For 16-byte blocks the limit is 262144 / 16 = 16384 blocks; for 64 KiB blocks the quotient
    // is 4, so 64 applies.
    if (c.counts[cls] >= std::max(kKeptBlocksPerClass, kKeptBytesPerClass / size)) {
        ::operator delete(block);
        return;
    }
    auto* free = static_cast<FreeBlock*>(block);
    free->next = c.heads[cls];
    c.heads[cls] = free;
    ++c.counts[cls];
}

void SmallBlockPool::prepare(std::size_t bytesPerClass) {
    if (t_cacheGone) return;
    ThreadCache& c = cache();
    for (std::size_t cls = 0; cls < kClasses && blockSizeOf(cls) <= kRefillBytes; ++cls) {
        const std::size_t size = blockSizeOf(cls);
        const std::size_t bound = std::max(kKeptBlocksPerClass, kKeptBytesPerClass / size);
        const std::size_t wanted = std::min(bound, std::max<std::size_t>(1, bytesPerClass / size));
        while (c.counts[cls] < wanted) {
            auto* extra = static_cast<FreeBlock*>(::operator new(size, std::nothrow));
            if (extra == nullptr) return;
            extra->next = c.heads[cls];
            c.heads[cls] = extra;
            ++c.counts[cls];
        }
    }
}

std::size_t SmallBlockPool::keptBlocks() {
    if (t_cacheGone) return 0;
    std::size_t n = 0;
    for (std::size_t count : cache().counts) n += count;
    return n;
}

bool SmallBlockPool::recycles() { return true; }

#endif

}  // namespace eng
