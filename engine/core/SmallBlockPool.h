#pragma once
// Recycled heap blocks for the objects a busy frame makes and drops by the dozen: actions,
// sprites, particle systems and the small lists inside them. A block given back is kept on a
// free list of its size class for the thread that gave it back, and the next request of that
// class takes it again instead of going to the system allocator, so a frame that makes and drops
// the same kinds of objects as an earlier one allocates nothing. Blocks are obtained with
// ::operator new, so a new block is an ordinary allocation; when a class's list is empty a few
// more blocks of it (about 4 KiB) are fetched with the one asked for, so a frame that makes more
// objects than any before it leaves blocks for the next ones. Under AddressSanitizer every request
// goes straight to the system allocator, so use-after-free of pooled objects is still caught.
#include <cstddef>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class SmallBlockPool {
  public:
    /// Largest request served from a free list, in bytes; larger ones go to ::operator new.
    static constexpr std::size_t kLargestBlock = 64 * 1024;
    /// Free blocks one thread keeps per size class: kKeptBlocksPerClass, or as many as fit in
    /// kKeptBytesPerClass when that is more; blocks beyond go back to the system. At most about
    /// 12 MiB per thread over all classes.
    static constexpr std::size_t kKeptBytesPerClass = 256 * 1024;
    static constexpr std::size_t kKeptBlocksPerClass = 64;

    /// A block of at least `bytes` bytes, aligned for any fundamental type. Throws std::bad_alloc
    /// when the system has no memory. `bytes` must be passed again to deallocate().
    static void* allocate(std::size_t bytes);
    /// Gives back a block from allocate(bytes) (any thread; null is ignored).
    static void deallocate(void* block, std::size_t bytes) noexcept;

    /// Makes the calling thread keep at least `bytesPerClass` of free blocks in every size class
    /// up to 4 KiB (about 80 KiB in all for the default), so a busy scene that starts next takes
    /// its first objects of each size from there instead of from the system.
    static void prepare(std::size_t bytesPerClass = 4096);
    /// Free blocks the calling thread keeps now, over all size classes (for tests and soaks).
    static std::size_t keptBlocks();
    /// False in sanitizer builds, where nothing is recycled.
    static bool recycles();
};

/// A standard allocator on SmallBlockPool, for the lists inside pooled objects.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(SmallBlockPool::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { SmallBlockPool::deallocate(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
    template <class U>
    bool operator!=(const PoolAllocator<U>&) const noexcept {
        return false;
    }
};

template <class T>
using PoolVector = std::vector<T, PoolAllocator<T>>;
using PoolString = std::basic_string<char, std::char_traits<char>, PoolAllocator<char>>;
template <class K, class V>
using PoolHashMap = std::unordered_map<K, V, std::hash<K>, std::equal_to<K>, PoolAllocator<std::pair<const K, V>>>;

}  // namespace eng

/// Inside a class: its objects (and those of classes derived from it) live in SmallBlockPool
/// blocks. The class needs a virtual destructor if objects are deleted through a base pointer.
#define ENG_POOLED_ALLOCATION                                                                  \
    static void* operator new(std::size_t bytes) { return ::eng::SmallBlockPool::allocate(bytes); } \
    static void operator delete(void* block, std::size_t bytes) noexcept {                   \
        ::eng::SmallBlockPool::deallocate(block, bytes);                                     \
    }
