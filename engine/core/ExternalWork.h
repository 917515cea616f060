#pragma once
// Work done off the frame loop (a transfer on a worker thread) whose result comes back to the
// main thread later, through Scheduler::performFunctionInMainThread. The owners of such work
// count it here, from the moment it is asked for until its last handler has been posted, so
// that a scripted run can let wall-clock time pass without frames until the answer is in: the
// answer then reaches the game on a frame the script decides, not on whichever frame the
// world outside happened to finish during. The answers themselves go through post(), so that
// such a run can also keep them back while it runs frames faster than the wall clock.
#include <chrono>
#include <functional>

namespace eng {
class Scheduler;
}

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

/// Hands an answer to the main thread (scheduler->performFunctionInMainThread), or keeps it
/// while answers are held. Safe from any thread.
void post(Scheduler* scheduler, std::function<void()> fn);
/// While held, answers wait here instead of reaching the game (a scripted run whose frames go
/// faster than the wall clock lets them in only when it gives the world outside its time).
/// Letting them through hands over the kept ones first, in the order they came.
void holdAnswers(bool hold);

}  // namespace eng::ExternalWork
