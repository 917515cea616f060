/*
 * Runs one play of a song, from building the board and its HUD to the settlement. The board
 * reports events through callbacks set in initView_fuc; when a run is lost, onGameOver_fuc either
 * offers a revive or settles. Every way of ending a run, including the pause layer's home choice,
 * meets in gameOverCallBack_fuc, which gameOverHandled_ lets through once per run. A confirmed
 * revive goes back to the board instead, and startCallback_fuc resets the run's state for another
 * go on the same scene. Child names and tags are the links by which the methods find each other's
 * nodes, so they must match.
 */
#include "gameplay/GameSceneClass.h"

#include <algorithm>
#include <string>

#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Bool.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Integer.h"
#include "core/Log.h"
#include "data/CStrinCfgClass.h"
#include "data/MySelfLabelTTF.h"
#include "download/DownLoadLayerClass.h"
#include "gameplay/BlocksLayerClass.h"
#include "gameplay/GameOverClass.h"
#include "gameplay/GameReliveDialogClass.h"
#include "gameplay/GameSceneFade.h"
#include "gameplay/GameSetLayerClass.h"
#include "hud/BgTxDialogClass.h"
#include "hud/TopBarLayerClass.h"
#include "kit/MySprite.h"
#include "kit/create_9scale_mask.h"
#include "kit/tukUIKit.h"
#include "kit/tukUIProgressBarClass.h"
#include "platform/CAdsDelegateClass.h"
#include "platform/EngineJavaHelper.h"
#include "platform/FirebaseAnalyticsService.h"
#include "platform/FullAdsHandler.h"
#include "render/ParticleSystemQuad.h"
#include "render/Scale9Sprite.h"
#include "render/Sprite.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"
#include "state/GameInitManagerClass.h"
#include "state/SongRecordManagerClass.h"
#include "ui/EvaluationDialog.h"
#include "ui/HomeSceneClass.h"

using gamescene::fadeInLikeHud;
using gamescene::fadeTree;

// Takes two snapshots that the end of the run is measured against: the stars the record held
// before play, and whether this run began as a first game. Both can change in the store while the
// run goes on.
GameSceneClass::GameSceneClass(bool fromFirstSong) : fromFirstSong_(fromFirstSong) {
    if (SongRecordModel* record = SongRecordManagerClass::getInstance()->getCurPlaySong()) {
        starsAtStart_ = record->getNormalCorwnCount();
    }
    firstGame_ = GameDataClass::getInstance()->getIsFirstGame_fuc();
}

GameSceneClass* GameSceneClass::create(bool fromFirstSong) {
    auto* scene = new GameSceneClass(fromFirstSong);
    scene->autorelease();
    return scene;
}

void GameSceneClass::registerAsPlayScene_fuc() {
    // The manager gets a function that returns a plain eng::Scene*, so it can open the play scene
    // without knowing this class. Each call makes a fresh autoreleased scene.
    SongRecordManagerClass::setPlaySceneFactory_fuc(
        [](bool fromFirstSong) -> eng::Scene* { return GameSceneClass::create(fromFirstSong); });
}

GameSceneClass::~GameSceneClass() {
    // The board may outlive this scene for a moment (a held finger, a pending release).
    if (board_ != nullptr) board_->setCurrScene(nullptr);
    // The scene owns one reference to each of these actions; either may still be null if it was
    // not needed in this run.
    for (eng::Action* kept : {scorePulse_, flashFade_}) {
        if (kept != nullptr) kept->release();
    }
}

void GameSceneClass::onEnter() {
    CSceneExClass::onEnter();
    // The scene can enter the stage more than once, but its content is built the first time only.
    // The flag is set before the check for tiles, so a song with nothing to play is not examined
    // twice either.
    if (!built_) {
        built_ = true;
        // A run with nothing to play (no song loaded, or one without a tile) would wait for ever:
        // it ends at once, into home.
        if (!SongManagerClass::getInstance()->hasTilesToPlay_fuc()) {
            ENG_LOGW("song %d has no tile to play; back to home", SongManagerClass::getInstance()->getCurSongID_fuc());
            SongRecordManagerClass::getInstance()->setIsGamePlaying(false);
            eng::Director::getInstance()->replaceScene(HomeSceneClass::create());
            // Nothing has been built at this point, so board_ and the HUD pointers are not set on
            // this path.
            return;
        }
        preloadRecourses_fuc();
        GameOverClass::preloadEffects_fuc();
        initView_fuc();
    }
    EngineJavaHelper::setTouchIndex(0);
}

void GameSceneClass::onExit() {
    // Also drops a revive offer or a board reveal that is still waiting for its delay; both would
    // otherwise act on a scene that is leaving the stage.
    unscheduleAllCallbacks();
    CAdsDelegateClass::getInstance()->setIsCurrentSceneActive(false);
    FullAdsHandler::getInstance()->cleanFullCallbacks();
    releaseResources_fuc();
    CSceneExClass::onExit();
}

void GameSceneClass::addBackground() {
    const int index = GameDataClass::getInstance()->getGameSceneBgIdx();
    eng::Sprite* bg = tuk_CreateSprite_fuc("sorvak/bg/bj_" + std::to_string(index) + ".jpg");
    tuk_CoverCanvas_fuc(bg, eng::Director::getInstance()->getVisibleSize());
    bg->setOpacity(100);
    // Depth -3 keeps the picture behind the effects layer at -1 and the board at 1.
    // layoutForCanvas_fuc finds it by this name to stretch it over a new canvas.
    addChild(bg, -3, std::string("mLoadingLogo"));
    bg->runAction(eng::FadeIn::create(0.3f));
}

void GameSceneClass::initView_fuc() {
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    addBackground();

    addLx_fuc(0.0f);
    addChild(BgTxDialogClass::create(), -1, std::string("bgTx"));
    if (eng::ParticleSystemQuad* glow = eng::ParticleSystemQuad::create("sorvak/plist/zjm_guang2.plist")) {
        addChild(glow, 1, std::string("glowParticles"));
    }

    topBar_ = TopBarLayerClass::create();
    topBar_->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    // The coins stay out of sight during play; gameOverCallBack_fuc turns them on for the
    // settlement.
    topBar_->setShowRewardCoins_fuc(false);
    addChild(topBar_, 109, std::string("mTopBarLayer_n"));

    board_ = BlocksLayerClass::create(window.width, window.height, 4, 4, 1);
    board_->setCurrScene(this);
    board_->setGameOverCallback_fuc([this](eng::Ref* o) { onGameOver_fuc(o); });
    board_->setm1Callback_fuc([this](eng::Ref* o) { updateBackBtnIdel(o); });
    // A one-shot: the first start clears the callback, so later starts on this board find none.
    board_->setGameStartCallback_fuc([this](eng::Ref*) {
        if (board_ != nullptr) board_->setGameStartCallback_fuc(nullptr);
    });
    board_->setNewBgCallback([this](eng::Ref* o) { changeNewBg(o); });
    board_->setAddWujinCallback([this](eng::Ref* o) { addWujinModelTitle(o); });
    board_->setAddMissCallback([this](eng::Ref* o) { addMissAtcFuc(o); });
    // The board asks for the download screen through this factory and gets it as a plain node. The
    // board's continuation may be empty, so it is tested before it is called when the download
    // ends.
    board_->setDownloadScreenFactory_fuc(
        [](const std::string& name, int id, std::function<void()> finished) -> eng::Node* {
            DownLoadLayerClass* screen = DownLoadLayerClass::create();
            screen->setSongStr(name);
            screen->setSongID(id);
            screen->setFinishCallback_fuc([finished](DownLoadLayerClass*) {
                if (finished) finished();
            });
            return screen;
        });

    addScoredLable_fuc();

    pauseButton_ = tuk_CreateMySprite(
        "sorvak/bg/zt.png", [this](MySprite* b) { onPauseButton(b); }, kClickEffectScale);
    if (pauseButton_ != nullptr) {
        pauseButton_->setAnchorPoint(eng::Vec2(0.0f, 1.0f));
        pauseButton_->setVisible(false);
        addChild(pauseButton_, 2, std::string("mBackBtn_n"));
    }

    board_->setVisible(false);
    addChild(board_, 1, std::string("blocksLayer"));
    addBestScore_fuc();
    // Must come after the top bar, progress bar, score and best score exist, since the layout uses
    // those four without a null check.
    layoutForCanvas_fuc(window);
    addGuide(false);
    // Board and pause button are both hidden until this fires 0.2 s later. onkeyBack takes the
    // board's visibility as a sign of play, so the back key cannot pause before then.
    scheduleOnce([this](float dt) { onDelayBlockEnable_fuc(dt); }, 0.2f, "onDelayBlockEnable_fuc");
}

// Called once while building and again for a new canvas. Some nodes are simply placed anew; those
// grouped around the bar or the score are shifted by the same distance as their leader. With an
// unchanged canvas both shifts are zero, because the builders use the same place functions.
void GameSceneClass::layoutForCanvas_fuc(const eng::Size& canvas) {
    for (eng::Node* child : getChildren()) {
        if (child->getName() == "mLoadingLogo" || child->getName() == "newBg") tuk_CoverCanvas_fuc(child, canvas);
    }
    if (eng::Node* glow = getChildByName("glowParticles")) glow->setPosition(eng::Vec2(canvas.width * 0.5f, canvas.height * 0.5f));
    topBar_->setPosition(eng::Vec2(canvas.width * 0.5f, canvas.height - topBar_->getContentSize().height - 25.0f));
    if (pauseButton_ != nullptr) pauseButton_->setPosition(eng::Vec2(25.0f, canvas.height - 25.0f));
    // The progress bar and what stands on it (its glow, the star marks, the stars won) move together.
    const eng::Vec2 barShift = progressBarPlace(canvas) - progressBar_->getPosition();
    // Shifting keeps each follower's offset from the bar, wherever it stands along it at that
    // moment. A canvas 100 points taller moves the whole group up by 100.
    progressBar_->setPosition(progressBar_->getPosition() + barShift);
    for (eng::Node* child : getChildren()) {
        const std::string& name = child->getName();
        // The prefixes cover numbered nodes, so mStar1 to mStar3 match. A new child whose name
        // starts this way will travel with the bar too.
        if (name == "topSp" || name.starts_with("mStar") || name.starts_with("newStar"))
            child->setPosition(child->getPosition() + barShift);
    }
    const eng::Vec2 scoreShift = scorePlace(canvas) - scoreLabel_->getPosition();
    scoreLabel_->setPosition(scoreLabel_->getPosition() + scoreShift);
    if (eng::Node* backdrop = getChildByName("scoredLable_bg")) backdrop->setPosition(backdrop->getPosition() + scoreShift);
    // addBestScore_fuc uses the same 160; change both together or the label will jump at the next
    // layout.
    bestScoreLabel_->setPosition(eng::Vec2(canvas.width * 0.5f, canvas.height - 160.0f));
    for (int i = 0; i < 3; ++i) {
        // A first game is built without hearts, so a missing tag is normal here.
        if (eng::Node* heart = getChildByTag(kLifeTag + i)) heart->setPosition(heartSlotPosition(i));
    }
    if (eng::Node* settlement = getChildByName("overPrompt")) settlement->setPosition(eng::Vec2(canvas.width * 0.5f, 0.0f));
}

eng::Vec2 GameSceneClass::progressBarPlace(const eng::Size& canvas) {
    return eng::Vec2(canvas.width * 0.5f, canvas.height - 150.0f);
}

eng::Vec2 GameSceneClass::scorePlace(const eng::Size& canvas) {
    // The fraction and the fixed offset combine: a height of 1000 gives 795, a height of 2000
    // gives 1720.
    return eng::Vec2(canvas.width * 0.5f, canvas.height * 0.925f - 130.0f);
}

void GameSceneClass::onDelayBlockEnable_fuc(float /*dt*/) {
    if (pauseButton_ != nullptr) pauseButton_->setVisible(true);
    if (board_ != nullptr) board_->setVisible(true);
}

// The sender is null when the back key calls this. The board is stopped before the layer goes up,
// so the run does not go on under it.
void GameSceneClass::onPauseButton(MySprite* /*sender*/) {
    if (GameDataClass::getInstance()->getIsVoiceEnable()) SongManagerClass::getInstance()->playBtn_Music();
    if (board_ != nullptr) board_->stopGame_fuc(nullptr);
    // The layer of an earlier pause has nothing left on the scene (its mask went with a button).
    if (pauseLayer_ != nullptr) pauseLayer_->removeFromParent();
    pauseLayer_ = GameSetLayerClass::create();
    // Choosing home does not leave the scene straight away: the run is settled like a lost one, so
    // its score and stars are still recorded.
    pauseLayer_->setHomeCallback_fuc([this](eng::Node*) { gameOverCallBack_fuc(); });
    addChild(pauseLayer_, 100, std::string("GameSetLayerClass"));
}

void GameSceneClass::onkeyBack() {
    // pauseLayer_ stays set after a pause has ended, so the pointer alone does not tell whether
    // the game is paused; isShowing does. While the layer shows, the key is handed to it and does
    // not open a second pause.
    if (pauseLayer_ != nullptr && pauseLayer_->isShowing()) {
        pauseLayer_->onJixuCallback_fuc(nullptr);
        return;
    }
    // In play: the board is up, the run neither lost nor ended, no dialog or download over it.
    const bool inPlay = board_ != nullptr && board_->isVisible() && !board_->getisGameOver() && !gameOverHandled_ &&
                        getChildByName("GameReliveDialogClass") == nullptr && getChildByName("download") == nullptr;
    if (inPlay) onPauseButton(nullptr);
}

void GameSceneClass::addScoredLable_fuc() {
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    progressBar_ = tukUIProgressBarClass::create("sorvak/bg/jdt1.png", "sorvak/bg/jdt2.png");
    progressBar_->setPosition(progressBarPlace(window));
    progressBar_->setPercentage(0.0f);
    addChild(progressBar_, 30, std::string("scoredProgressBar"));
    fadeInLikeHud(progressBar_);
    const float barWidth = gamescene::barWidth(progressBar_);

    eng::Sprite* glow = tuk_CreateSprite_fuc("sorvak/bg/guang.png");
    glow->setOpacity(0);
    // Starts half a bar width left of the bar's position, to match the 0 percent set above, and
    // invisible.
    glow->setPosition(eng::Vec2(progressBar_->getPositionX() - barWidth * 0.5f, progressBar_->getPositionY()));
    addChild(glow, 31, std::string("topSp"));

    for (int i = 1; i <= 3; ++i) {
        eng::Sprite* mark = tuk_CreateSprite_fuc("sorvak/bg/xx2.png");
        // i - 2 gives -1, 0 and 1, so the marks stand a third of the bar apart, all moved right by
        // 88. For a bar 300 wide the offsets from its position are -12, 88 and 188.
        mark->setPosition(eng::Vec2(progressBar_->getPositionX() + 88.0f + barWidth * static_cast<float>(i - 2) / 3.0f,
                                    progressBar_->getPositionY()));
        mark->setScale(1.0f);
        addChild(mark, 30, "mStar" + std::to_string(i));
        fadeInLikeHud(mark);
    }

    scoreLabel_ = MySelfLabelTTF::create("0", 60.0f, eng::Size(), eng::TextHAlignment::CENTER,
                                         eng::TextVAlignment::CENTER);
    scoreLabel_->setColor(eng::Color3B(255, 255, 255));
    scoreLabel_->setPosition(scorePlace(window));
    addChild(scoreLabel_, 30, std::string("scoredLable_n"));
    fadeInLikeHud(scoreLabel_);

    if (!GameDataClass::getInstance()->getIsFirstGame_fuc()) addLife_fuc(false);
}

void GameSceneClass::addLife_fuc(bool /*animated*/) {
    for (int i = 0; i < 3; ++i) {
        // Removing the old heart first lets the method be called again to refill the row without
        // stacking sprites. The three tags from kLifeTag on are also how the layout and the final
        // fade find the hearts.
        removeChildByTag(kLifeTag + i);
        eng::Sprite* heart = tuk_CreateSprite_fuc("sorvak/bg/aixin1.png");
        heart->setPosition(heartSlotPosition(i));
        heart->setScale(0.85f);
        addChild(heart, 30, kLifeTag + i);
        heart->setName("Life" + std::to_string(i));
        fadeInLikeHud(heart);
    }
}

void GameSceneClass::addBestScore_fuc() {
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    // Stays 0 when no record is current, and the label then shows that.
    int best = 0;
    if (SongRecordModel* record = SongRecordManagerClass::getInstance()->getCurPlaySong()) best = record->getBestScore();
    bestScoreLabel_ = MySelfLabelTTF::create(getLocalString_fuc("Best Score :") + " " + std::to_string(best), 36.0f,
                                             eng::Size(), eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    bestScoreLabel_->setColor(eng::Color3B(12, 253, 246));
    bestScoreLabel_->setPosition(eng::Vec2(window.width * 0.5f, window.height - 160.0f));
    bestScoreLabel_->setOpacity(0);
    addChild(bestScoreLabel_, 90, std::string("bestScore"));
}

// ---- End of a run ----------------------------------------------------------------------------

void GameSceneClass::onGameOver_fuc(eng::Ref* stars) {
    GameDataClass* data = GameDataClass::getInstance();
    // The board passes its star count boxed as an Integer. A null or a different type makes the
    // cast yield null, which rules out an offer and settles the run.
    const auto* boxed = dynamic_cast<eng::Integer*>(stars);
    // With a maximum of 1, the first loss gets an offer (0 < 1) and a loss after that revive does
    // not (1 < 1 fails). A rewarded ad must also be loaded already, so that the offer can be kept.
    bool offer = boxed != nullptr && reviveCount_ < GameInitManagerClass::getInstance()->getReviveMAXTimes() &&
                 CAdsDelegateClass::getInstance()->isRewardedAdLoaded(0);
    // The first-game phase is the one this run started in: star 2 ends the phase in the store
    // mid-run, while the board plays the run to its end as a first game (no lost lives, the
    // run ends after the shower).
    if (offer && firstGame_) offer = boxed->getValue() <= 2 && data->getFirstGameFirbase();
    if (offer) {
        // During this 0.1 s the run can still be settled by another path, which is why
        // addGameReliveDialog_fuc checks again before it shows anything.
        scheduleOnce([this](float) { addGameReliveDialog_fuc(); }, 0.1f, "addGameReliveDialog_fuc");
        return;
    }
    gameOverCallBack_fuc();
}

void GameSceneClass::addGameReliveDialog_fuc() {
    // The second test keeps two offers from standing on the scene when the event arrives twice.
    if (gameOverHandled_ || getChildByName("GameReliveDialogClass") != nullptr) return;
    GameReliveDialogClass* dialog = GameReliveDialogClass::create(2, false);
    if (SongRecordModel* record = SongRecordManagerClass::getInstance()->getCurPlaySong()) {
        dialog->setRecordScore(record->getBestScore());
    }
    // The dialog calls this from its video poll and takes itself off the scene afterwards, so the
    // callback only has to deal with the run.
    dialog->setConfirmCallback([this](NinePNGBaseDialog* sender) {
        GameDataClass* data = GameDataClass::getInstance();
        track_firebase_event(data->getIsFirstGame_fuc() ? "NewPlayer_AD_Revive" : "Player_Click_AD_Revive");
        data->setBannterAdsVisible_fuc(false);
        // Counted before the check below, so a video that leads to a settlement uses up a revive
        // as well.
        ++reviveCount_;
        // A revive gives the hearts back; a run that did not end by losing them has nothing to
        // go on with, and would leave the player on an empty board. It is settled instead.
        if (board_ == nullptr || board_->getLifeVal_fuc() > 0) {
            gameOverCallBack_fuc();
            return;
        }
        if (sender != nullptr) {
            SongManagerClass::getInstance()->playEffect_fuc("sorvak/mp3/unlock.mp3", false);
            board_->rectifyBlocks_fuc();
            board_->updateLowerBpmNew();
            board_->reliveGame_fuc(true);
        }
    });
    // Both "no thanks" and the end of the countdown arrive here, so the event counts either as
    // giving up. It asks the store for the present phase, not firstGame_, so a run in which star 2
    // ended the phase sends nothing.
    dialog->setDismissCallback([this](NinePNGBaseDialog*) {
        if (GameDataClass::getInstance()->getIsFirstGame_fuc()) track_firebase_event("NewPlayer_GiveUp_Revive");
        gameOverCallBack_fuc();
    });
    // Depth 101 puts the offer above the pause layer (100) and below the settlement (110). The
    // back key and the settlement look the dialog up by this name.
    addChild(dialog, 101, std::string("GameReliveDialogClass"));
}

void GameSceneClass::hideBestSocre() {
    for (const char* name : {"bestScore", "scoredLable_n", "scoredLable_bg"}) {
        if (eng::Node* n = getChildByName(name)) {
            // A fade or pulse still running on a label could otherwise work against the fade-out.
            // The nodes are only made transparent and remain children of the scene.
            n->stopAllActions();
            n->runAction(eng::FadeTo::create(0.5f, 0));
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (eng::Node* heart = getChildByTag(kLifeTag + i)) heart->runAction(eng::FadeTo::create(0.15f, 0));
    }
}

void GameSceneClass::gameOverCallBack_fuc() {
    // Several paths can reach this for the same run, for example the home choice during the delay
    // before an offer. Without the latch the run would be recorded twice and two settlements would
    // be stacked.
    if (gameOverHandled_) return;
    gameOverHandled_ = true;
    GameDataClass* data = GameDataClass::getInstance();
    SongRecordManagerClass* records = SongRecordManagerClass::getInstance();

    if (topBar_ != nullptr) topBar_->setShowRewardCoins_fuc(true);
    hideBestSocre();

    // These defaults go to the settlement as they are when there is no board or no current record.
    int score = 0;
    int best = 0;
    int crowns = 0;
    std::string title;
    std::string author;
    if (board_ != nullptr) {
        // Read once before overHide, so the finish, the crowns and the saved best score all rest
        // on the same number of tiles.
        const int tiles = board_->getCurPlayedBlockCount();
        records->finishGamePlay(tiles);
        board_->overHide(false);
        score = board_->getCurScore();
        if (SongRecordModel* record = records->getCurPlaySong()) {
            best = record->getBestScore();
            title = record->getFileName();
            author = record->getAuthor();
            crowns = record->getCrownCountByTiles(tiles);
            // Only a strictly higher score is saved: with a best of 120, a score of 120 writes
            // nothing, while 121 is stored and the settlement then shows 121 as the best too.
            if (best < score) {
                records->saveBestScore_fuc(record->getID(), score, tiles);
                best = score;
            }
            if (crowns > 2) data->setPassGameNumber(data->getPassGameNumber() + 1);
            // The stars the stored record has earned count in the total (which unlocks songs)
            // now, whatever becomes of the settlement; the home scene's flight shows them
            // arriving. A restart on this scene counts from here.
            const int newStars = std::max(0, record->getNormalCorwnCount() - starsAtStart_);
            // With 1 star at the start and 3 in the record now, 2 are new and the baseline rises
            // to 3, so a restart on this scene does not count them again. The lower limit of 0
            // keeps a smaller record count from giving a negative number.
            data->setGetNewStarCount(newStars);
            data->setSaveGetStarCount(newStars);
            starsAtStart_ = std::max(starsAtStart_, record->getNormalCorwnCount());
        }
    }
    if (guideBg_ != nullptr) guideBg_->setVisible(false);

    // Null when no offer is up, as when the run is settled without one. When the countdown has run
    // out, this call is what takes the dialog away.
    if (auto* relive = dynamic_cast<GameReliveDialogClass*>(getChildByName("GameReliveDialogClass"))) {
        relive->onRemove();
    }
    updateGuideIdel(false);
    // The method is also the board's callback and takes a Ref, so the plain false has to be boxed.
    updateBackBtnIdel(eng::Bool::create(false));

    GameOverClass* settlement = GameOverClass::create(score, best, title, author, crowns);
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    settlement->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    settlement->setPosition(eng::Vec2(window.width * 0.5f, 0.0f));
    addChild(settlement, 110, std::string("overPrompt"));

    addRatingPrompt(crowns);
}

// Decides whether the settlement is followed by a request for a rating. While the first-two-star
// flag is set, only a run with at least 2 crowns passes, and passing uses the flag up; a run with
// 1 crown leaves it set for later. Once it is gone, the gate is the new-day flag, whatever the
// crowns.
void GameSceneClass::addRatingPrompt(int crowns) {
    GameDataClass* data = GameDataClass::getInstance();
    // As for the revive: a first game is one to its end, though star 2 ended the phase in the
    // store.
    const bool firstGame = firstGame_;
    if (data->getIsFirstTowStar()) {
        if (crowns < 2 || firstGame) return;
        data->setIsFirstTowStar(false);
    } else if (!data->getCurDayIsNew() || firstGame) {
        return;
    }
    // An invisible mask that holds back touches while the settlement comes in, so a tap meant for
    // its buttons does not meet the prompt just appearing.
    eng::Scale9Sprite* blocker = create_9scale_mask(this);
    if (blocker == nullptr) return;
    blocker->setOpacity(0);
    blocker->setName("mBgLayer");
    reorderChild(blocker, 998);
    eng::Director::getInstance()->getEventDispatcher()->addTouchBlocker(blocker);
    // After 1.25 s the prompt is created first and the blocker removed second, which leaves no gap
    // in which a touch could reach the settlement between the two.
    blocker->runAction(eng::Sequence::create(
        {eng::DelayTime::create(1.25f), eng::CallFunc::create([this] { createEvaluationDialog(this); }),
         eng::RemoveSelf::create()}));
}

void GameSceneClass::createEvaluationDialog(eng::Node* parent) {
    GameDataClass* data = GameDataClass::getInstance();
    // A player who has already rated stops here with the day flag untouched, so later settlements
    // that day still pass the gate and end at this line.
    if (parent == nullptr || data->getIsRate()) return;
    // Cleared when the prompt is shown, not when it is answered, so closing it without rating also
    // shuts the day gate until the flag is set again.
    data->setCurDayIsNew(false);
    EvaluationDialog* dialog = EvaluationDialog::create();
    // A full-window layer at (0, 0) with its own bottom-left anchor covers the window; a centred
    // anchor put it half a window down and left, its mask swallowing the settlement's buttons.
    dialog->setPosition(eng::Vec2(0.0f, 0.0f));
    parent->addChild(dialog, 999, std::string("mEvaluationDialog"));
}

// Starts another run on this scene instead of replacing it. The constructor does not run again, so
// any latch or counter that belongs to a single run has to be put back here.
void GameSceneClass::startCallback_fuc(eng::Ref* /*sender*/) {
    SongManagerClass::getInstance()->reset_fuc();
    if (board_ != nullptr) {
        board_->reset_fuc();
        board_->addFirstBlock_fuc();
        board_->addBlock_fuc();
    }
    gameMode_ = EGAME_MODE_PLAY;
    if (scoreLabel_ != nullptr) scoreLabel_->setString("0");
    // Found by the name gameOverCallBack_fuc gave it; if no settlement is up there is nothing to
    // remove.
    removeChildByName("overPrompt");
    // A run on the same scene may end again, with its own HUD and revives.
    gameOverHandled_ = false;
    uiHidden_ = false;
    // Gives the new run its full allowance of offers; otherwise revives used in the last run would
    // count against it.
    reviveCount_ = 0;
}
