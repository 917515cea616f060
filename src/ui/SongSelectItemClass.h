#pragma once
// One row of the song list: cover, number, name, author, crowns, the "hot" and "new" badges, a
// state icon that previews the song's music (play / pause) and one action button that plays the
// song or unlocks it (rewarded video, coins) — or, for a star-priced song, an overlay telling
// how many stars unlock it. A coming-soon record shows a plain placard instead.
//
// The row's lock state L is the record's unlock kind while the song is still locked, else 0.
// Rows observe "notify_language", "change_songname" and "unlock_song_byStar" from creation to
// destruction. Main thread only.
#include <string>

#include "ui/BaseSongSelectItemClass.h"

namespace eng {
class Label;
class Scale9Sprite;
class Sprite;
}  // namespace eng
class MySprite;
class StarCrownViewClass;

class SongSelectItemClass : public BaseSongSelectItemClass {
  public:
    /// An autoreleased row of `size` (points) showing record (not owned; may be null, which
    /// builds an empty row). Never null.
    static SongSelectItemClass* create(SongRecordModel* record, const eng::Size& size, SONG_ITEM_TYPE_E type);
    ~SongSelectItemClass() override;

    // ---- Slot-ordered operations -------------------------------------------------------------
    /// Shows another record (or the same one again): coming-soon placard or the song row with
    /// its texts, badges, crowns, state icon and action part rebuilt for the record's state.
    void updateRecord_fuc(SongRecordModel* record, SONG_ITEM_TYPE_E type) override;
    virtual SONG_ITEM_TYPE_E getItemType() const { return getItemType_fuc(); }
    virtual void setItemType(SONG_ITEM_TYPE_E type) { setItemType_fuc(type); }

    // ---- Behaviour ----------------------------------------------------------------------------
    /// The action button: play, unlock by coins (exact price; the coin offer when short) or by
    /// video ("BuySong"), then start the song (through the download screen when needed).
    void onUnlockClick_fuc(MySprite* sender);
    /// The state icon: select this song, or pause / resume its music when it is selected.
    void onClickIcon(MySprite* sender);
    /// "change_songname": re-evaluates selection, highlight and state picture for the new
    /// current song.
    void setSongName(SongRecordModel* record);
    /// Starts record's run, or puts the download screen (z-order 10000) on the running scene
    /// when its audio is missing. The flags choose the button sound and stopping the music.
    void _songItemSelectStart_fuc(SongRecordModel* record, bool buttonSound = true, bool stopMusic = true);
    /// The row's lock state L for its record (0 without a record).
    int getLockState() const;
    /// True while a video unlock waits for its outcome (checked every 0.5 s).
    bool isVideoUnlockPending() const;

    /// Stops the action button swallowing touches, so drags on it scroll the list.
    void onEnter() override;

  protected:
    SongSelectItemClass() = default;

  private:
    void buildSongRow();
    void buildBottomRow();
    void refreshSongRow();
    void rebuildActionButton(int lock);
    void refreshStarOverlay(int lock);
    // Places the star text left of its count and narrows it to the room beside the crowns.
    void layoutStarText();
    void applyIconLook(bool resetEnabled);
    std::string statePicture() const;
    bool isNewLook() const;
    void setBackgroundPicture(bool selected);
    void checkVideoOutcome(float dt);
    void refreshTexts();

    eng::Sprite* bg_ = nullptr;
    MySprite* iconBtn_ = nullptr;
    eng::Sprite* cover_ = nullptr;
    eng::Sprite* hot_ = nullptr;
    eng::Label* numberLabel_ = nullptr;
    eng::Label* nameLabel_ = nullptr;
    eng::Label* authorLabel_ = nullptr;
    eng::Label* actionLabel_ = nullptr;
    eng::Sprite* actionIcon_ = nullptr;
    MySprite* actionBtn_ = nullptr;
    StarCrownViewClass* crown_ = nullptr;
    eng::Sprite* bottomBg_ = nullptr;
    eng::Sprite* bottomIcon_ = nullptr;
    eng::Label* bottomTitle_ = nullptr;
    eng::Scale9Sprite* starOverlay_ = nullptr;
    eng::Sprite* starMark_ = nullptr;
    eng::Sprite* starIcon_ = nullptr;
    eng::Label* starText_ = nullptr;
    eng::Label* starCount_ = nullptr;
    SongRecordModel* videoRecord_ = nullptr;
};
