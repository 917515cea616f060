#pragma once
// One row of the difficulty table ("data/difficulty.csv"): the board's tuning values.
#include <cstdint>

#include "songs/BaseDataModel.h"

class DifficultyModel : public BaseDataModel {
  public:
    /// A model holding the defaults below; autoreleased.
    static DifficultyModel* create();

    /// Number of table columns the model reads (columns 0 .. 17).
    static constexpr unsigned kColumnCount = 18;
    /// Fills the field of table column `column` from cell text (integer columns 0, 9, 12, 15 by
    /// their leading digits, the others as decimals). An empty cell or an unknown column changes
    /// nothing.
    void setColumnText_fuc(unsigned column, const char* text);

    // Fields in table-column order.
    TRV_MODEL_FIELD(int32_t, Difficulty, 0)
    TRV_MODEL_FIELD(float, LeftScope, 0.5f)
    TRV_MODEL_FIELD(float, RightScope, 2.5f)
    TRV_MODEL_FIELD(float, IntervalMin, 0.0f)
    TRV_MODEL_FIELD(float, IntervalMax, 0.5f)
    TRV_MODEL_FIELD(float, Interval, 0.3f)
    TRV_MODEL_FIELD(float, MoveMax, 0.0f)
    TRV_MODEL_FIELD(float, MoveMin, 0.0f)
    TRV_MODEL_FIELD(float, SpeedTime, 0.0f)
    TRV_MODEL_FIELD(int32_t, MoveNum, 0)
    TRV_MODEL_FIELD(float, BlockScaleMin, 1.0f)
    TRV_MODEL_FIELD(float, BlockScaleMax, 1.0f)
    TRV_MODEL_FIELD(int32_t, ScaleNum, 1)
    TRV_MODEL_FIELD(float, IntervalKorKL, 1.0f)
    TRV_MODEL_FIELD(float, IntervalDistance, 0.4f)
    TRV_MODEL_FIELD(int32_t, SpeedUpNum, 0)
    TRV_MODEL_FIELD(float, SpeedUpMin, 0.0f)
    TRV_MODEL_FIELD(float, SpeedUpMax, 0.0f)
};
