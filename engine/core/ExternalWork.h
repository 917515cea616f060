#pragma once
// Work done off the frame loop (a transfer on a worker thread) whose result comes back to the
// main thread later, through Scheduler::performFunctionInMainThread. The owners of such work
// count it here, from the moment it is asked for until its last handler has been posted, so
// that a scripted run can let wall-clock time pass without frames until the answer is in: the
// answer then reaches the game on a frame the script decides, not on whichever frame the
// world outside happened to finish during.
#include <chrono>

namespace eng::ExternalWork {

/// One more piece of work is in flight. Safe from any thread.
void begin();
/// One piece of work is over: its last handler is posted (or it was dropped and will post
/// none). Safe from any thread; never below zero.
void end();
/// How many pieces are in flight now.
int inFlight();
/// Blocks until none is in flight or deadline passes; true when none is.
bool waitUntilIdle(std::chrono::steady_clock::time_point deadline);

}  // namespace eng::ExternalWork
