#pragma once
// One chapter of a song: its tempo base and its periods in playing order.
#include <cstdint>
#include <vector>

#include "core/Ref.h"
#include "songs/ModelField.h"

class SongModel;
class SongPeriodModel;

class SongChapterModel : public eng::Ref {
  public:
    /// An empty chapter; autoreleased.
    static SongChapterModel* create();
    ~SongChapterModel() override;

    /// Appends a period (retained). PeriodLength is not changed: the loader sets it. Null is ignored.
    void addPeriod_fuc(SongPeriodModel* period);
    /// The periods in playing order (owned by the chapter).
    const std::vector<SongPeriodModel*>& getPeriods() const { return mPeriods; }
    /// Period at `index`, or null when index is outside both PeriodLength and the stored periods.
    SongPeriodModel* getPeriod_fuc(int index) const;
    /// Sets CurPeriodIndex to 0 and resets every period's cursors.
    void reset_fuc();

    // Fields in slot order, each with its getX()/setX() pair (plain values; no side effects).
    TRV_MODEL_FIELD(int32_t, ID, 0)
    TRV_MODEL_FIELD(float, BPM, 0.0f)
    TRV_MODEL_FIELD(float, BaseBeats, 0.0f)
    TRV_MODEL_FIELD(int32_t, PeriodLength, 0)
    TRV_MODEL_FIELD(int32_t, CurPeriodIndex, 0)

  protected:
    std::vector<SongPeriodModel*> mPeriods;

    TRV_MODEL_FIELD(SongModel*, Song, nullptr)
};
