#pragma once
// Common base of the game's data models: a reference-counted object tagged with its model kind.
#include <cstdint>

#include "core/Ref.h"
#include "songs/ModelField.h"

/// Kind tag of a data model (the game stores it but no rule reads it).
using DATA_MODEL_TYPE = int32_t;

class BaseDataModel : public eng::Ref {
  public:
    ~BaseDataModel() override = default;

    TRV_MODEL_FIELD(DATA_MODEL_TYPE, ModelType, 0)
};
