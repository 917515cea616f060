#pragma once
// SQLite's memory, kept for reuse. The system's SQLite is built without its own per-connection
// block cache (lookaside), so every statement it runs asks malloc afresh for its cursors and
// records, and frees them when it is reset: a settings write in the middle of play (a coin
// landing) would take memory from the system each time. Installed before SQLite is first used,
// this allocator keeps the blocks SQLite frees (up to 4 KiB each, by size class, about 1 MiB in
// all) and hands them out again, so once the store has been used a write takes nothing from the
// system. Larger blocks go to malloc and free directly. Safe from any thread.
#include <cstdint>

namespace eng::sqlite_memory {

/// Makes SQLite allocate through this allocator. It must come before SQLite is first used in the
/// process (an open, a prepare): true when it is in place (now or before), false (logged) when
/// SQLite was already running on its own allocator, which then stays.
bool install();
/// True once install() succeeded in this process.
bool isInstalled();

/// What the allocator did so far: blocks it took from the system, and blocks it handed out again
/// from those SQLite had freed.
struct Counts {
    int64_t fromSystem = 0;
    int64_t reused = 0;
};
Counts counts();

}  // namespace eng::sqlite_memory
