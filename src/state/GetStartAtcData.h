#pragma once
// A small record of the song a run was started with and how often it was started.
#include "core/Ref.h"

class GetStartAtcData : public eng::Ref {
  public:
    /// A new record (song id 0, start count 0), autoreleased.
    static GetStartAtcData* create();

    virtual int getSongId() const { return songId_; }
    virtual void setSongId(int id) { songId_ = id; }
    virtual int getStartCount() const { return startCount_; }
    virtual void setStartCount(int count) { startCount_ = count; }

  protected:
    GetStartAtcData() = default;

  private:
    int songId_ = 0;
    int startCount_ = 0;
};
