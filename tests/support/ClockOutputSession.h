#pragma once
// The music played the way the board plays it, on the real mixer writing to SDL's disk audio
// driver, with the music clock checked against what was written (MixerOutputProbe).
#include <string>

#include "support/MixerOutputProbe.h"

namespace trevalon_test {

/// In `dir` (ending in '/'; it becomes FileUtils' asset root): writes a click track of
/// `trackSeconds` (at least 4; seek targets spread over all but its last 2.5 s), opens
/// the real mixer on SDL's disk driver (its file in dir) and plays the track: the start, the
/// board's re-alignment seek 4 chunks in, then `rounds` times: two seeks 11 chunks apart (an odd
/// number, so that one of them meets frames the decoder made before it), a pause and the board's
/// resume (resume, then seek back to where it paused), a seek while paused (0.3 s back in even
/// rounds, elsewhere in odd ones), and a plain pause
/// and resume; each move is followed by 11 chunks of play, each pause lasts 4. Then the headless
/// engine is back and the audio driver settings are as they were. Gives the probe's analysis;
/// ok = false with the reason when the track, the device or the probe could not be had.
MixerOutputProbe::Result playClockOutputSession(const std::string& dir, int rounds, double trackSeconds = 8.0);

}  // namespace trevalon_test
