/*
 * Turns taps into an audio offset: each accepted tap leaves one signed difference to its nearest
 * beat, and the median and spread are worked out from those differences on request. The beats must
 * be in rising order, since matching is a binary search.
 */
#include "ui/AudioSyncMeasureClass.h"

#include <algorithm>
#include <cmath>
#include <utility>

AudioSyncMeasureClass::AudioSyncMeasureClass(std::vector<double> beats) : beats_(std::move(beats)) { reset(); }

void AudioSyncMeasureClass::reset() {
    diffsMs_.clear();
    // One flag per beat, so addTap can index it by beat number.
    tapped_.assign(beats_.size(), false);
}

bool AudioSyncMeasureClass::hasEnoughBeats() const {
    return static_cast<int>(beats_.size()) >= kWarmUpBeats + kMeasuredTaps;
}

double AudioSyncMeasureClass::getMeasureStart() const {
    if (static_cast<int>(beats_.size()) <= kWarmUpBeats) return INFINITY;
    return beats_[kWarmUpBeats] - kWindowMs / 1000.0;
}

bool AudioSyncMeasureClass::addTap(double seconds) {
    if (isComplete() || beats_.empty() || !std::isfinite(seconds)) return false;
    // The nearest beat: the first at or after the tap, or the one before it.
    auto next = std::lower_bound(beats_.begin(), beats_.end(), seconds);
    auto nearest = next;
    // With beats at 2.0 and 2.5, a tap at 2.1 takes 2.0 and gives +100 ms; a tap exactly midway
    // goes to the later beat.
    if (next == beats_.end() || (next != beats_.begin() && seconds - *(next - 1) < *next - seconds)) nearest = next - 1;
    const size_t beat = static_cast<size_t>(nearest - beats_.begin());
    const double diffMs = (seconds - *nearest) * 1000.0;
    if (static_cast<int>(beat) < kWarmUpBeats || std::fabs(diffMs) > kWindowMs || tapped_[beat]) return false;
    tapped_[beat] = true;
    diffsMs_.push_back(diffMs);
    return true;
}

double AudioSyncMeasureClass::getOffsetMs() const {
    if (diffsMs_.empty()) return 0.0;
    std::vector<double> sorted = diffsMs_;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    // Differences of 10, 20, 30 and 140 give 25, where a mean would give 50, so one stray tap
    // shifts the result little.
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}

double AudioSyncMeasureClass::getSpreadMs() const {
    if (diffsMs_.empty()) return 0.0;
    double mean = 0.0;
    for (double d : diffsMs_) mean += d;
    mean /= static_cast<double>(diffsMs_.size());
    double squares = 0.0;
    for (double d : diffsMs_) squares += (d - mean) * (d - mean);
    return std::sqrt(squares / static_cast<double>(diffsMs_.size()));
}
