#pragma once
// The home screen: a random backdrop, the spinning record disc with the current song's number and
// name and the play button, the song list (LevelLayerClass) below it, the top bar and the
// settings, sign-in and gift buttons. Dragging upward pushes the disc off the top and slides a
// cover panel down so the list gets more room; releasing snaps to one of the two layouts (the
// choice is kept in the game state). It also plays the new-star flight after a run, opens the
// sign-in dialog when today's reward waits, and handles the Back key. Built completely by
// create(); main thread only.
#include <string>

#include "kit/CSceneExClass.h"
#include "kit/tukCanvasLayout.h"

namespace eng {
class EventListenerTouchOneByOne;
class Label;
class Sprite;
class Touch;
}  // namespace eng
class BgMaskDialogClass;
class LevelLayerClass;
class MySprite;
class SongRecordModel;
class TopBarLayerClass;

class HomeSceneClass : public CSceneExClass, public tukCanvasLayout {
  public:
    /// A new autoreleased home scene with its whole view built. Never null.
    static HomeSceneClass* create();
    ~HomeSceneClass() override;

    /// Back: nothing under a text dialog; else removes the first of the running scene's
    /// "mVideoMcSp", "battleLoading", "fullad", "quit", "unlock"; else opens or closes the exit
    /// dialog ("mExitDialog", z-order 10001).
    void onkeyBack() override;
    /// Places the backdrop, the top bar and the buttons by the canvas edges, the disc and the play
    /// panel below the top edge, and puts the disc, panel, list and top mask at rest in the layout
    /// the player chose (open or collapsed). Run when the scene is built and on each new canvas.
    void layoutForCanvas_fuc(const eng::Size& canvas) override;
    /// Leaving the stage stops every scheduled call of the scene (the meteor waves).
    void onExit() override;

    /// Shows or hides together the settings button, disc, song list, top bar, sign-in button,
    /// play panel, gift button and top mask.
    void updateHomeUi(bool visible);
    /// Adds the sign-in dialog ("SignInDialogClass", z-order 99) when today's reward waits.
    void addSignNode();
    /// Plays the current song's music and marks its record as playing.
    void changeMusic_fuc();
    /// After a song that did not start (its download screen closed): the current song's music
    /// again (when music is on) and the rows' play and pause icons brought in line with it.
    void resumeHomeMusic_fuc();
    /// The button sound, when sound effects are on.
    void onBtnEffect_fuc();
    /// "change_songname": the play panel shows record's number and name.
    void changgeSongInfo(SongRecordModel* record);
    /// Puts disc, play panel, list and top mask in the collapsed layout at once.
    void updateTopMaskPosition();
    /// One wave of 1 to 3 meteors; schedules the next wave 3 to 6 s later.
    void addLx_fuc();
    /// The flight of the stars won in the last run into the top bar. They are in the total
    /// already (the settlement counted them); the bar's star label shows them as they arrive.
    /// Without new stars it only unlocks the songs the total has reached.
    void getNewStarAtc();
    /// The idle look of the disc for its Y while dragging (or at rest), moving up or down.
    void changeTopMaskIdel(float y, bool dragging, bool up);

    virtual int getRelivedTimes() const { return relivedTimes_; }
    virtual void setRelivedTimes(int n) { relivedTimes_ = n; }

    /// The disc's resting Y (points), the top mask's hidden and lowest Y, and the record shown.
    float getDiscBaseY() const { return discBaseY_; }
    float getMaskTopY() const { return maskTopY_; }
    float getMaskBottomY() const { return maskBottomY_; }
    SongRecordModel* getCurrentRecord() const { return curRecord_; }
    LevelLayerClass* getLevelLayer() const { return levelLayer_; }
    /// The seconds the new-star mask stays before fading, for N stars.
    static float newStarMaskSeconds(int stars);

  protected:
    HomeSceneClass() = default;

  private:
    void initView_fuc();
    void buildDisc(int r);
    void buildPlayPanel();
    void onSettingClick(MySprite* sender);
    void onSignInClick(MySprite* sender);
    void onPlayClick(MySprite* sender);
    void onGiftClick(MySprite* sender);
    void onDragMoved(eng::Touch* touch);
    void onDragEnded();
    void onDragCancelled();
    void snapLook(float y, bool up);
    void restingLook();
    void resumeIdleSpin();
    std::string songLabelText(const SongRecordModel* record, bool wrapIndex) const;

    int reservedFlag_ = 1;
    SongRecordModel* curRecord_ = nullptr;
    TopBarLayerClass* topBar_ = nullptr;
    MySprite* setBtn_ = nullptr;
    eng::Sprite* disc_ = nullptr;
    eng::Sprite* halo_ = nullptr;
    eng::Sprite* playPanel_ = nullptr;
    eng::Sprite* ring1_ = nullptr;
    eng::Sprite* ring2_ = nullptr;
    eng::Sprite* crosshair_ = nullptr;
    BgMaskDialogClass* touchBlocker_ = nullptr;
    MySprite* playBtn_ = nullptr;
    eng::Label* playLabel_ = nullptr;
    eng::Label* songLabel_ = nullptr;
    MySprite* giftBtn_ = nullptr;
    LevelLayerClass* levelLayer_ = nullptr;
    eng::Sprite* topMask_ = nullptr;
    eng::Sprite* backdrop_ = nullptr;
    eng::Node* glow_ = nullptr;
    MySprite* signBtn_ = nullptr;
    float discNotchOffset_ = 0.0f;
    float secondNotchOffset_ = 0.0f;
    int crosshairLift_ = 100;
    float discBaseY_ = 0.0f;
    float maskTopY_ = 0.0f;
    float maskBottomY_ = 0.0f;
    int dragFlag_ = 0;
    eng::EventListenerTouchOneByOne* dragListener_ = nullptr;
    int relivedTimes_ = 0;
};
