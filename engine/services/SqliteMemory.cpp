/*
 * Supplies SQLite with an allocator that recycles freed blocks through one free list per size
 * class. install registers the x functions with sqlite3_config; xMalloc, xFree and xRealloc then
 * hold the single State lock while take pops a block or calls malloc, and give pushes it back or
 * frees it. The header in front of each block records its class and capacity, so a bare pointer is
 * enough to find the right list.
 */
#include "services/SqliteMemory.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/Log.h"

namespace eng::sqlite_memory {
namespace {

// Every block starts with this header (16 bytes, so the memory after it keeps malloc's alignment).
struct alignas(16) Header {
    uint64_t capacity;  // bytes usable after the header
    uint32_t sizeClass; // index into kBlockBytes, or kLarge
    uint32_t unused;
};
static_assert(sizeof(Header) == 16, "the header keeps 16-byte alignment");

constexpr uint32_t kLarge = 0xffffffffu;
constexpr size_t kBlockBytes[] = {64, 128, 256, 512, 1024, 2048, 4096};
constexpr int kClasses = sizeof kBlockBytes / sizeof kBlockBytes[0];
constexpr size_t kMaxKeptBytes = size_t{1} << 20;  // freed blocks beyond this go back to the system

// The link lies in the freed block's own payload, so a free list needs no extra memory and the
// header stays intact for the next use.
struct FreeBlock {
    FreeBlock* next;
};

struct State {
    std::mutex lock;
    FreeBlock* free[kClasses] = {};
    size_t keptBytes = 0;
    Counts counts;
    bool installed = false;
};

// Never destroyed: SQLite may free its last blocks while the process exits.
State& state() {
    static State* s = new State;
    return *s;
}

Header* headerOf(void* p) { return reinterpret_cast<Header*>(static_cast<char*>(p) - sizeof(Header)); }

// Finds the smallest class whose payload, block size less the 16-byte header, holds n: 48 gives
// class 0, 49 gives class 1, 4080 gives class 6, and 4081 gives -1 for a large block.
int classFor(size_t n) {
    for (int c = 0; c < kClasses; ++c)
        if (n <= kBlockBytes[c] - sizeof(Header)) return c;
    return -1;
}

// The allocator proper; the caller holds the lock.
void* take(State& s, size_t n) {
    const int c = classFor(n);
    if (c >= 0) {
        if (FreeBlock* b = s.free[c]) {
            s.free[c] = b->next;
            // keptBytes counts whole blocks, header included, here and in give; the two must match
            // or the limit would drift.
            s.keptBytes -= kBlockBytes[c];
            ++s.counts.reused;
            return b;  // the header in front of it is still in place
        }
    }
    const size_t capacity = c >= 0 ? kBlockBytes[c] - sizeof(Header) : n;
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + capacity));
    if (h == nullptr) return nullptr;
    ++s.counts.fromSystem;
    h->capacity = capacity;
    h->sizeClass = c >= 0 ? static_cast<uint32_t>(c) : kLarge;
    h->unused = 0;
    return h + 1;
}

void give(State& s, void* p) {
    if (p == nullptr) return;
    Header* h = headerOf(p);
    // Large blocks and those that would push the kept total over kMaxKeptBytes fall through to
    // free.
    if (h->sizeClass != kLarge && s.keptBytes + kBlockBytes[h->sizeClass] <= kMaxKeptBytes) {
        auto* b = static_cast<FreeBlock*>(p);
        b->next = s.free[h->sizeClass];
        s.free[h->sizeClass] = b;
        s.keptBytes += kBlockBytes[h->sizeClass];
        return;
    }
    std::free(h);
}

void* xMalloc(int n) {
    if (n <= 0) return nullptr;
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return take(s, static_cast<size_t>(n));
}

void xFree(void* p) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    give(s, p);
}

void* xRealloc(void* p, int n) {
    if (n <= 0) return nullptr;
    // Handled before the lock is taken: xMalloc locks the same non-recursive mutex and would
    // deadlock below.
    if (p == nullptr) return xMalloc(n);
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    const Header* h = headerOf(p);
    // Shrinking, or growing within the class, keeps the pointer: a 100-byte request has a capacity
    // of 112, so 112 stays in place and 113 moves.
    if (static_cast<size_t>(n) <= h->capacity) return p;
    void* bigger = take(s, static_cast<size_t>(n));
    if (bigger == nullptr) return nullptr;  // SQLite keeps the old block
    // Copies the full old capacity, since the size once asked for is not stored; n is larger than
    // it here, so the copy fits.
    std::memcpy(bigger, p, h->capacity);
    give(s, p);
    return bigger;
}

// Reports the usable capacity, which may exceed the size requested. No lock is needed, as capacity
// is written only when the block is created.
int xSize(void* p) { return p ? static_cast<int>(headerOf(p)->capacity) : 0; }

// Agrees with the capacity take would give a small request: 100 becomes 112. Beyond the classes it
// rounds up to a multiple of 8, so 4081 becomes 4088.
int xRoundup(int n) {
    const int c = classFor(static_cast<size_t>(n > 0 ? n : 1));
    return c >= 0 ? static_cast<int>(kBlockBytes[c] - sizeof(Header)) : (n + 7) & ~7;
}

// Nothing to prepare, because state() builds itself on first use.
int xInit(void*) { return SQLITE_OK; }
void xShutdown(void*) {}

}  // namespace

bool install() {
    State& s = state();
    // A repeated call must stop here, because sqlite3_config refuses changes once SQLite is
    // running and would turn success into false.
    if (s.installed) return true;
    static const sqlite3_mem_methods methods{xMalloc, xFree, xRealloc, xSize, xRoundup, xInit, xShutdown, nullptr};
    const int rc = sqlite3_config(SQLITE_CONFIG_MALLOC, &methods);
    if (rc != SQLITE_OK) {
        ENG_LOGW("SQLite was in use before its memory could be set up (%s): its blocks are not reused",
                 sqlite3_errstr(rc));
        return false;
    }
    s.installed = true;
    return true;
}

bool isInstalled() { return state().installed; }

Counts counts() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.counts;
}

}  // namespace eng::sqlite_memory
