#pragma once
// Wall-clock milliseconds of the local time of day.

/// (hours x 3600 + minutes x 60 + seconds) x 1000 + microseconds / 1000 of the local time; wraps
/// at midnight. 0 when the local time cannot be read.
long getCurrentMilliSeconds_fuc();
