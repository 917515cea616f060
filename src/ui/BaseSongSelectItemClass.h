#pragma once
// The base of a song-list row: its size, the record it shows and its item type. The record is
// owned by the song-record manager and outlives every row.
#include <functional>

#include "render/Sprite.h"

class SongRecordModel;

/// Kind of a song-list row; the list only makes song rows.
enum SONG_ITEM_TYPE_E : int {
    kSongItemTypeSong = 0,
};

class BaseSongSelectItemClass : public eng::Sprite {
  public:
    /// Told the row and its record (kept for owners; no rule of the list calls them).
    using SongCallback = std::function<void(eng::Node*, SongRecordModel*)>;

    virtual void setItemSize_fuc(const eng::Size& size) { itemSize_ = size; }
    virtual const eng::Size& getItemSize_fuc() const { return itemSize_; }
    virtual void setRecord_fuc(SongRecordModel* record) { record_ = record; }
    /// The record shown (not owned), or null.
    virtual SongRecordModel* getRecord_fuc() const { return record_; }
    virtual void setItemType_fuc(SONG_ITEM_TYPE_E type) { itemType_ = type; }
    virtual SONG_ITEM_TYPE_E getItemType_fuc() const { return itemType_; }
    /// Stores the record and the type; subclasses redraw.
    virtual void updateRecord_fuc(SongRecordModel* record, SONG_ITEM_TYPE_E type) {
        record_ = record;
        itemType_ = type;
    }

    void setSongSelectCallback_fuc(SongCallback fn) { songSelect_ = std::move(fn); }
    void setSongListenCallback_fuc(SongCallback fn) { songListen_ = std::move(fn); }

  protected:
    BaseSongSelectItemClass() = default;

  private:
    eng::Size itemSize_;
    SongCallback songSelect_;
    SongCallback songListen_;
    SongRecordModel* record_ = nullptr;
    SONG_ITEM_TYPE_E itemType_ = kSongItemTypeSong;
};
