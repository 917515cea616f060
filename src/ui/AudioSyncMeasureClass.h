#pragma once
// The arithmetic of the audio-sync calibration: taps on the music clock matched to the beats of
// the click track. The first kWarmUpBeats beats are for getting the beat and count for nothing;
// after them each beat takes the first tap within kWindowMs of it (a tap farther from every beat
// is ignored, so is a second tap on a beat already tapped) until kMeasuredTaps are in. The offset
// is the median of (tap - beat), the spread the standard deviation of those differences; a spread
// above kMaxSpreadMs is too uneven to trust. Plain values, no engine objects.
#include <vector>

class AudioSyncMeasureClass {
  public:
    static constexpr int kWarmUpBeats = 4;
    static constexpr int kMeasuredTaps = 16;
    static constexpr double kWindowMs = 150.0;
    static constexpr double kMaxSpreadMs = 40.0;

    /// Beat times in seconds on the music clock, in rising order.
    explicit AudioSyncMeasureClass(std::vector<double> beats = {});

    /// Starts over with the same beats.
    void reset();
    /// A tap at `seconds` on the music clock; true when it counted.
    bool addTap(double seconds);

    /// Beats there are to tap after the warm-up (so a measurement can still complete).
    bool hasEnoughBeats() const;
    /// Taps counted so far (0 to kMeasuredTaps).
    int getCountedTaps() const { return static_cast<int>(diffsMs_.size()); }
    bool isComplete() const { return getCountedTaps() >= kMeasuredTaps; }
    /// Median and standard deviation of (tap - beat) over the counted taps, milliseconds (0 with
    /// none).
    double getOffsetMs() const;
    double getSpreadMs() const;
    /// Complete, and the spread is at most kMaxSpreadMs.
    bool isSteady() const { return isComplete() && getSpreadMs() <= kMaxSpreadMs; }
    /// The time after which the warm-up is over: the first measured beat less the window, seconds.
    double getMeasureStart() const;
    const std::vector<double>& getBeats() const { return beats_; }

  private:
    std::vector<double> beats_;
    std::vector<double> diffsMs_;
    std::vector<bool> tapped_;  // per beat
};
