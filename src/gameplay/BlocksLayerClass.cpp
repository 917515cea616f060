// Board set-up and row generation.
#include "gameplay/BlocksLayerClass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Actions.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/Random.h"
#include "gameplay/BlockNodeClass.h"
#include "gameplay/BlockRowClass.h"
#include "gameplay/TilePictureNames.h"
#include "kit/tukUIKit.h"
#include "render/Armature.h"
#include "render/ArmatureDataManager.h"
#include "render/ParticleSystemQuad.h"
#include "render/Sprite.h"
#include "render/TextureCache.h"
#include "services/FileUtils.h"
#include "songs/DifficultyModel.h"
#include "songs/SongManagerClass.h"
#include "state/GameDataClass.h"

namespace {

// Draws for a column whose distance from the last one lies in [min, max]; when a table asks for
// a distance the board cannot give, the draw falls back to the fixed-step rule instead of
// spinning for ever.
constexpr int kMaxColumnDraws = 10000;

// The head of a shrunk tile (one picture for every colour).
const std::string kShrunkTilePicture = "gameSc/bScale.png";

}  // namespace

// Autorelease comes only after initBoard succeeds, so a refused board can be deleted directly and
// the caller gets null.
BlocksLayerClass* BlocksLayerClass::create(float width, float height, int lanes, int rows, int /*flag*/) {
    auto* board = new BlocksLayerClass();
    if (!board->initBoard(width, height, lanes, rows)) {
        delete board;
        return nullptr;
    }
    board->autorelease();
    return board;
}

// The lists hold a reference of their own to each row and item, besides the one from the child
// list, and it is given back here. The observer goes first because its callback captures this
// board.
BlocksLayerClass::~BlocksLayerClass() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    releaseAimPulses();
    for (BlockRowClass* row : rows_) {
        row->release();
    }
    for (auto* list : {&goldItems_, &lifeItems_, &rewardCoins_}) {
        for (eng::Sprite* item : *list) {
            item->release();
        }
    }
}

// Everything a frame of play may show for the first time (tiles of every colour and effect, hits,
// misses, items, the end-of-song reward) is read and decoded now, so that no frame of play waits
// on the file system or a picture decoder.
void BlocksLayerClass::preloadPlayArt() {
    // The other two armatures in the loop below are registered by initBoard before it calls this
    // method; an armature that is still unknown is skipped there.
    registerArmatureFile("zhUi/mzq_jl.ExportJson", "mzq_jl");
    for (const char* armature : {"mzq_jl", "fa_gameover", "perfect"}) {
        if (eng::ArmatureDataManager::getInstance()->getArmatureData(armature) != nullptr) {
            eng::Armature::create(armature);  // loads the bones' pictures
        }
    }
    eng::TextureCache* textures = eng::TextureCache::getInstance();
    for (const char* picture : {"bg/jinbi_da.png", "bg/jinbi_jl.png", "zhUi/jl_jinbi2.png", "zhUi/jl_tiao.png",
                                "bg/posui.png", "bg/xue.png", "gameSc/bLife.png"}) {
        // A picture that is absent is passed over, so the preload never depends on a complete set
        // of files.
        if (eng::FileUtils::getInstance()->isFileExist(picture)) {
            textures->addImage(picture);
        }
    }
    // The hit effects (BlockNodeClass::addGunTx_fuc) and the reward's stars.
    for (const char* plist : {"gameSc/tx/1_tx_bai.plist", "gameSc/tx/1_tx_bai_lianxu.plist",
                              "gameSc/tx/tx_ck_1/tx_ck_5.plist", "zhUi/jl_xx_texture.plist"}) {
        if (const eng::ParticleSystem::Definition* d = eng::ParticleSystemQuad::definitionFromFile(plist)) {
            if (!d->texturePath.empty()) {
                textures->addImage(d->texturePath);
            }
        }
    }
    // Systems ready for as many of each effect as run at once: a hit's burst lives under a
    // second, and every tile on the board carries a glow.
    eng::ParticleSystemQuad::warmUp("gameSc/tx/1_tx_bai.plist", 8);
    eng::ParticleSystemQuad::warmUp("gameSc/tx/1_tx_bai_lianxu.plist", 8);
    eng::ParticleSystemQuad::warmUp("gameSc/tx/tx_ck_1/tx_ck_5.plist", 24);
    std::vector<std::string> pictures = {"gameSc/tx/1_tx_bai.png", "gameSc/tx/1_tx_bai_lianxu.png", "gameSc/01.png",
                                         "gameSc/bScale.png"};
    for (int colour = 1; colour <= 4; ++colour) {
        const std::string c = std::to_string(colour);
        // Six pictures for each of the four colours a tile can draw; with the four shared ones
        // above, the list ends at 28 names. Colour 2, for example, gives gameSc/yx_pic_2_1.png and
        // gameSc/bMove2.png.
        for (const std::string& name : {"gameSc/1_yx_pic_" + c + ".png", "gameSc/yx_pic_" + c + "_1.png",
                                        "gameSc/yx_pic_" + c + "_2.png", "gameSc/yx_pic_" + c + "_3.png",
                                        "gameSc/bMove" + c + ".png", "gameSc/bSpeed" + c + ".png"}) {
            pictures.push_back(name);
        }
    }
    for (const std::string& picture : pictures) {
        if (eng::FileUtils::getInstance()->isFileExist(picture)) {
            textures->addImage(picture);
        }
    }
}

// The file is read only while the manager does not know the armature, so repeated boards do not
// load it again.
void BlocksLayerClass::registerArmatureFile(const std::string& file, const std::string& armature) {
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    if (armatures->getArmatureData(armature) == nullptr) {
        armatures->addArmatureFileInfo(file);
    }
}

// Sets up in a fixed order: armatures, preload, measures, shared unit sizes, then initView_fuc,
// which already builds rows from all of these. Lanes and rows are divisors below, so a zero is
// refused before anything is stored.
bool BlocksLayerClass::initBoard(float width, float height, int lanes, int rows) {
    if (width <= 0 || height <= 0 || lanes <= 0 || rows <= 0) {
        ENG_LOGE("BlocksLayerClass: board %gx%g with %d lanes and %d rows refused", width, height, lanes,
                 rows);
        return false;
    }
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo("animation/perfect.ExportJson");
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo("animation/fa_gameover.ExportJson");
    preloadPlayArt();

    width_ = width;
    height_ = height;
    // The hit line lies at 30% of the height: 384 on a board 1280 high. layoutForCanvas_fuc uses
    // the same factor and has to stay in step with it.
    line_ = 0.3f * height;
    lanes_ = lanes;
    visibleRows_ = rows;
    unitWidth_ = width / static_cast<float>(lanes);
    unitHeight_ = height / static_cast<float>(rows);
    GameDataClass* data = GameDataClass::getInstance();
    // Published before any row exists, because BlockRowClass::addBlock_fuc reads the unit width
    // from here when it places a tile.
    data->setBlockUnitWidth(unitWidth_);
    data->setBlockUnitHeight(unitHeight_);
    firstGame_ = data->getIsFirstGame_fuc();
    // The lists play fills, sized now: the shower drops 50 coins, and a few items are on the
    // board at a time.
    rewardCoins_.reserve(50);
    goldItems_.reserve(8);
    lifeItems_.reserve(8);

    eng::NotificationCenter::getInstance()->addObserver(
        this, [this](eng::Ref*) { stopGame_fuc(nullptr); }, "stopGame_fuc");
    initView_fuc();
    return true;
}

void BlocksLayerClass::initView_fuc() {
    if (SongModel* song = SongManagerClass::getInstance()->getSong()) {
        bpm_ = song->getBPM();
        songTiles_ = song->getTilesNum();
        // Ratio of the played tempo to the song's own, used as the base of every row's multiplier:
        // 150 over 120 gives 1.25. A tempo of 0 falls back to 1 instead of dividing by zero.
        speedRatio_ = bpm_ > 0 ? song->getNewBpm() / bpm_ : 1.0f;
    }
    setContentSize(eng::Size(width_, height_));

    const eng::Size window = boardSize();
    crosshair_ = tuk_CreateSprite_fuc("sorvak/crosshair/zhunxin_1.png");
    crosshair_->setPosition(window.width / 2, line_);
    crosshair_->setOpacity(0);
    // The z of 100 keeps the crosshair above the rows, which are added without a z of their own.
    addChild(crosshair_, 100, std::string("crosshair"));

    crosshairNode_ = tuk_CreateSprite_fuc("sorvak/crosshair/zhunxin_1.png");
    const eng::Size rootSize = crosshair_->getContentSize();
    // The visible sight hangs 100 points above the centre of the root sprite that sits on the
    // line. This resting place is what home_ remembers below.
    crosshairNode_->setPosition(rootSize.width / 2, rootSize.height / 2 + 100);
    crosshairNode_->setOpacity(0);
    crosshair_->addChild(crosshairNode_, 0, std::string("crosshairNode"));
    const eng::Size sightSize = crosshairNode_->getContentSize();
    eng::Sprite* child1 = tuk_CreateSprite_fuc("sorvak/crosshair/zhunxin_1.png");
    child1->setPosition(sightSize.width / 2, sightSize.height / 2);
    crosshairNode_->addChild(child1, 0, std::string("crosshairchild1"));
    eng::Sprite* child2 = tuk_CreateSprite_fuc("sorvak/crosshair/zhunxin_2.png");
    child2->setPosition(sightSize.width / 2, sightSize.height / 2);
    crosshairNode_->addChild(child2, 0, std::string("crosshairchild2"));
    // Called before the array is refilled, since every entry owns two references, one to its ring
    // and one to its sequence.
    releaseAimPulses();
    // Builds one pulse: shrink to `low` in 0.05 s, go to the peak in `rise` seconds, settle at 1
    // in 0.2 s. The first ring's pulse therefore lasts 0.28 s and the second's 0.26 s. The middle
    // step is also kept on its own in a.peak, next to its range; only the ring and the whole
    // sequence are retained.
    auto pulseOf = [](eng::Node* ring, float low, float rise, float peakMin, float peakMax) {
        AimPulse a;
        a.ring = ring;
        a.peak = eng::ScaleTo::create(rise, 1);
        a.pulse = eng::Sequence::create({eng::ScaleTo::create(0.05f, low), a.peak, eng::ScaleTo::create(0.2f, 1)});
        a.peakMin = peakMin;
        a.peakMax = peakMax;
        ring->retain();
        a.pulse->retain();
        return a;
    };
    aimPulses_[0] = pulseOf(child1, 0.3f, 0.03f, 0.5f, 1.0f);
    aimPulses_[1] = pulseOf(child2, 0.8f, 0.01f, 0.1f, 0.4f);
    home_ = crosshairNode_->getPosition();
    setTurn_sum(crosshairNode_);
    addCrosshairAtc(true);

    eng::EventListenerTouchOneByOne* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchCancelled(t, e); };
    // The listener is tied to the crosshair node, so its place in the touch order follows that
    // node's place in the scene.
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                               crosshair_);

    // The order matters: chooseColumn_fuc needs the difficulty's scopes, and the first tile row
    // must start from the height that addFirstBlock_fuc sets.
    buildHeight_ = 0;
    setDifficultyModel_fuc(curPlayTimes_);
    addFirstBlock_fuc();
    addBlock_fuc();
}

// Refits a running board to a new canvas by scaling every stored distance by the same two factors,
// so the song keeps its timing. An unchanged size is ignored; the negated test also turns away
// sizes that are not numbers.
void BlocksLayerClass::layoutForCanvas_fuc(const eng::Size& canvas) {
    if (!(width_ > 0 && height_ > 0 && canvas.width > 0 && canvas.height > 0) || canvas == boardSize()) {
        return;
    }
    // Both factors must be taken before width_ and height_ are overwritten. Going from 720 to 1080
    // across gives kx = 1.5.
    const float kx = canvas.width / width_;
    const float ky = canvas.height / height_;
    width_ = canvas.width;
    height_ = canvas.height;
    line_ = 0.3f * height_;
    unitWidth_ = width_ / static_cast<float>(lanes_);
    unitHeight_ = height_ / static_cast<float>(visibleRows_);
    GameDataClass* data = GameDataClass::getInstance();
    data->setBlockUnitWidth(unitWidth_);
    data->setBlockUnitHeight(unitHeight_);
    // The speed goes with the height (a board height per two beats): every row, at ky times its
    // distance from the line, reaches it at the same moment of the song.
    data->setBlockMoveSpeed(data->getBlockMoveSpeed() * ky);
    setContentSize(canvas);
    // The build height scales together with the rows already placed, so the next row still joins
    // the last one without a gap or an overlap.
    buildHeight_ *= ky;
    scrolled_ *= ky;
    // This moves the rows too, as they are children; their height and tiles follow in the loop
    // after it. The crosshair is left out because its x has to be clamped and its y is always the
    // line. Only the miss flash is stretched, the other children keep their scale.
    for (eng::Node* child : getChildren()) {
        if (child == crosshair_) {
            continue;
        }
        child->setPosition(child->getPositionX() * kx, child->getPositionY() * ky);
        if (child->getName() == kMissFlash) {
            child->setScale(child->getScaleX() * kx, child->getScaleY() * ky);
        }
    }
    for (BlockRowClass* row : rows_) {
        row->layoutForBoard_fuc(kx, ky, unitWidth_, unitHeight_);
    }
    if (crosshair_ != nullptr) {
        crosshair_->setPosition(clampedCrosshairX(crosshair_->getPositionX() * kx), line_);
    }
}

// Copies the table row into diff_, so the board can change its own values, as applyEffect does
// with speedTime, without touching the model. A level without a row leaves the previous values in
// force.
void BlocksLayerClass::setDifficultyModel_fuc(int level) {
    const DifficultyModel* m = SongManagerClass::getInstance()->getDifficultyListId_fuc(level);
    if (m == nullptr) {
        return;
    }
    diff_.leftScope = m->getLeftScope();
    diff_.rightScope = m->getRightScope();
    diff_.intervalMin = m->getIntervalMin();
    diff_.intervalMax = m->getIntervalMax();
    diff_.interval = m->getInterval();
    diff_.moveMin = m->getMoveMin();
    diff_.moveMax = m->getMoveMax();
    diff_.speedTime = m->getSpeedTime();
    diff_.moveNum = m->getMoveNum();
    diff_.blockScaleMin = m->getBlockScaleMin();
    diff_.blockScaleMax = m->getBlockScaleMax();
    diff_.scaleNum = m->getScaleNum();
    diff_.intervalKorKL = m->getIntervalKorKL();
    diff_.intervalDistance = m->getIntervalDistance();
    diff_.speedUpNum = m->getSpeedUpNum();
    diff_.speedUpMin = m->getSpeedUpMin();
    diff_.speedUpMax = m->getSpeedUpMax();
}

void BlocksLayerClass::updateMoveSpeed_fuc() {
    if (SongModel* song = SongManagerClass::getInstance()->getSong()) {
        bpm_ = song->getBPM();
    }
    // At 120 beats a minute the speed is one board height per second; a board 1280 high at 90
    // beats gets 960. Without a song the last tempo is used.
    GameDataClass::getInstance()->setBlockMoveSpeed(height_ * bpm_ / 120.0f);
}

// Builds no row in spite of its name: it lifts the start of the song to the hit line and counts
// one row, so after a start from 0 the first real row gets index 1.
void BlocksLayerClass::addFirstBlock_fuc() {
    buildHeight_ += line_;
    updateMoveSpeed_fuc();
    rowsMade_ += 1;
}

// Tops the board up to six rows more than are visible, so 4 visible rows mean 10 in the list. A
// rest adds no row but still returns true, so the loop runs on through rests to the next tile. It
// ends early when the notes run out or the mode is neither play nor song done.
void BlocksLayerClass::addBlock_fuc() {
    while (rows_.size() < static_cast<size_t>(visibleRows_ + 6)) {
        if (mode_ != EGAME_MODE_PLAY && mode_ != EGAME_MODE_SONG_DONE) {
            return;
        }
        if (!addNextBlock_fuc()) {
            return;
        }
    }
}

// Picks the next tile's column from the last one. The distance comes from the first case that
// applies: a long rest just before, a half tile just before, a random range, or the fixed minimum.
// The result is stored in lastCol_ on every path, because the next call measures from it.
float BlocksLayerClass::chooseColumn_fuc(bool lastWasHalf) {
    const float p = lastCol_;
    eng::Random& random = eng::Random::shared();
    float d = 0;
    bool haveStep = true;
    if (gapFlag_ == 1) {
        // Cleared on use, so one long rest widens the step of a single tile only.
        gapFlag_ = 0;
        d = diff_.intervalDistance;
    } else if (lastWasHalf) {
        d = diff_.interval;
    } else if (diff_.intervalMin != diff_.intervalMax) {
        haveStep = false;
        for (int i = 0; i < kMaxColumnDraws; ++i) {
            // Draws over the whole scope and keeps the first column at an allowed distance. With
            // scope 0 to 3, last column 1 and distances 1 to 2, a draw of 1.4 is rejected (0.4
            // away) and 2.5 is kept (1.5 away).
            const float c = random.realIn(diff_.leftScope, diff_.rightScope);
            const float distance = std::fabs(c - p);
            if (distance >= diff_.intervalMin && distance <= diff_.intervalMax) {
                lastCol_ = c;
                return c;
            }
        }
        ENG_LOGW("BlocksLayerClass: no column %g..%g away from %g; stepping by the minimum",
                 diff_.intervalMin, diff_.intervalMax, p);
        d = diff_.intervalMin;
        haveStep = true;
    } else {
        d = diff_.intervalMin;
    }
    float choice = p;
    if (haveStep) {
        const float left = p - d;
        const float right = p + d;
        // With scope 0 to 3, last column 1 and step 1.5, left would be -0.5 and is out, so the
        // tile goes to 2.5. When neither side fits, it goes to one of the scope's edges, whatever
        // the distance.
        const bool leftFits = left >= diff_.leftScope;
        const bool rightFits = right <= diff_.rightScope;
        if (leftFits && rightFits) {
            choice = random.intIn(0, 1) == 0 ? left : right;
        } else if (leftFits) {
            choice = left;
        } else if (rightFits) {
            choice = right;
        } else {
            choice = random.intIn(0, 1) == 0 ? diff_.leftScope : diff_.rightScope;
        }
    }
    lastCol_ = choice;
    return choice;
}

// Takes one note from the song and turns it into a row or, for a rest, into empty height. True
// means a note was used up, even if no row came of it; false means there is no note or its length
// is not positive, which stops addBlock_fuc.
bool BlocksLayerClass::addNextBlock_fuc() {
    SongManagerClass* songs = SongManagerClass::getInstance();
    std::vector<SongNoteModel*>& list = secondNotes_;
    SongNoteModel* note = songs->nextTile_fuc(list, nullptr);
    if (note == nullptr || note->getLength() <= 0) {
        return false;
    }
    const float L = note->getTileLength();
    const bool half = L < 1.0f;
    const bool coin = half && note->getNoteStr() == "C-99[L]";
    const float h = L * unitHeight_;

    if (note->getIsEmpty()) {
        gapLength_ += L;
        buildHeight_ += h;
        // Rests add up until a tile resets the sum. At 24 cells an item is placed and the count
        // starts again, so a very long pause can hold several items.
        if (gapLength_ >= 24.0f) {
            gapLength_ = 0;
            const int w = eng::Random::shared().intIn(20, 80);
            // The item lies between 20% and 80% of the width, 144 to 576 on a board 720 wide, at
            // the height where this rest begins: h was already added above and is taken off again.
            const eng::Vec2 at(
                boardSize().width * static_cast<float>(w) / 100.0f,
                buildHeight_ - h);
            // A life item needs a lost life and none handed out yet: with 3 lives the sum is at
            // least 3 and gold is placed, with 2 lives and none placed it is 2 and a life is
            // given.
            if (lifeItemsPlaced_ + lives_ <= 2 && !lifeItemGiven_) {
                lifeItemsPlaced_ += 1;
                lifeItemGiven_ = true;
                addLBlocks_fuc(at);
            } else {
                addGBlocks_fuc(at);
            }
        }
        if (L >= diff_.intervalKorKL) {
            gapFlag_ = 1;
        }
        return true;
    }

    gapLength_ = 0;
    BlockRowClass* row = BlockRowClass::create(BLOCK_TYPE_NORMAL);
    row->setBlockRowIndex(rowsMade_);
    row->setContentSize(eng::Size(unitWidth_, h));
    addChild(row);
    BlockNodeClass* tile = BlockNodeClass::create(note, list, BLOCK_TYPE_NORMAL);
    // Asked after nextTile_fuc has handed out this note, so a true answer refers to the tile being
    // built.
    if (songs->getIsSongFinished()) {
        tile->setIsLastBlock(true);
    }

    // Position and effect kind: 0 none, 1 moving, 2 shrunk, 3 sped up.
    const float column = chooseColumn_fuc(lastWasHalf_);
    tile->setColFloat(column);
    int kind = 0;
    float s = 1.0f;
    float amplitude = 0;
    eng::Random& random = eng::Random::shared();
    // Only tiles of exactly one cell can move, and with a moveNum of 4 it is every fourth of them.
    // The later effects ask for kind 0, so a tile gets at most one effect, and a tile picked to
    // move does not advance the other two counters.
    if (L == 1.0f && diff_.speedTime > 0 && diff_.moveNum != 0) {
        moveCounter_ += 1;
        if (moveCounter_ % diff_.moveNum == 0) {
            moveCounter_ = 0;
            kind = 1;
            amplitude = random.realIn(diff_.moveMin, diff_.moveMax);
        }
    }
    // A table row with a shrink interval of 0 would divide by zero below; such a row never
    // shrinks, like a move or speed-up interval of 0.
    if (L <= 1.0f && kind == 0 && diff_.blockScaleMin != 1.0f && diff_.scaleNum != 0) {
        scaleCounter_ += 1;
        if (scaleCounter_ % diff_.scaleNum == 0) {
            scaleCounter_ = 0;
            // This draw only decides whether the tile shrinks; applyEffect draws the actual scale
            // anew.
            if (random.realIn(diff_.blockScaleMin, diff_.blockScaleMax) < 1.0f) {
                kind = 2;
            }
        }
    }
    if (L == 1.0f && kind == 0 && diff_.speedUpNum != 0) {
        speedUpCounter_ += 1;
        if (speedUpCounter_ % diff_.speedUpNum == 0) {
            speedUpCounter_ = 0;
            kind = 3;
            const float r = random.realIn(diff_.speedUpMin, diff_.speedUpMax);
            // The drawn value is a tempo: 180 on a song of 120 gives 1.5. The lower bound of 1
            // means this effect never slows a tile down, so 90 on 120 gives 1, not 0.75.
            s = std::max(bpm_ > 0 ? r / bpm_ : 1.0f, 1.0f);
        }
    }
    lastWasHalf_ = half;
    tile->setColIndex(0);
    tile->setTouchEndCallback_fuc([this](BlockNodeClass* t) { onBlockTouchEnded_fuc(t); });
    tile->setIsHalfBlock(half);

    float m = speedRatio_ * s;
    if (endless_ && songTiles_ > 0) {
        // In endless play the multiplier grows with the laps done, and nothing is added before the
        // first lap is complete. With 100 tiles in the song and 250 played, laps is 2.5 and m
        // rises by 1.5.
        const float laps = static_cast<float>(curPlayedBlockCount_) / static_cast<float>(songTiles_);
        m += std::max(laps, 1.0f) - 1.0f;
    }
    row->setBlocksFromMultiple(m);
    tile->setBlocksFromMultiple(m);
    // Stretches the row's distance from one cell height by m, so that a row scrolling m times as
    // fast gets there on its beat. With a cell of 200, a build height of 1000 and m = 1.5, y is
    // -100 + 1500 = 1400, that is 1200 above the cell instead of 800.
    row->setPositionY(unitHeight_ * (1.0f - m) + m * buildHeight_);
    row->addBlock_fuc(tile, 0);
    // Has to follow the row's addBlock_fuc, because the moving effect starts from the x that call
    // gives the tile.
    applyEffect(tile, kind, amplitude);

    // The list's own reference, given back by removeRowAt or the destructor.
    row->retain();
    rows_.push_back(row);
    // Grows by the plain height, not by m times it, so one row's multiplier does not shift the
    // notes after it.
    buildHeight_ += h;
    rowsMade_ += 1;

    // While the count is 0 the coin tile gets the coin picture. Later ones are hidden and marked
    // played, so getNextBlockForPlay_fuc passes over them, yet they keep their length in the song.
    if (coin) {
        if (coinTiles_ == 0) {
            tile->updateBlockSprite("bg/jinbi_da.png");
        } else {
            tile->setVisible(false);
            row->setIsPlayed(true);
        }
        coinTiles_ += 1;
    }
    return true;
}

// Starts the actions for the chosen effect; kind 0 matches no branch and leaves the tile plain.
void BlocksLayerClass::applyEffect(BlockNodeClass* tile, int kind, float amplitude) {
    eng::Random& random = eng::Random::shared();
    if (kind == 1) {
        const float W = boardSize().width;
        float A = std::min(amplitude, 0.8f) * W;
        const float x = tile->getPositionX();
        // If a swing to either side would come too near an edge, the tile is centred and shifted
        // by half the swing, so it crosses the middle instead. With W = 720, a cell of 180 and A =
        // 360, it starts at 450 and swings to 90, or starts at 90 and swings to 450.
        if (x - A < unitWidth_ / 2 || x + A > W - unitWidth_ / 2) {
            if (random.intIn(0, 1) != 0) {
                tile->setPositionX(W / 2 - unitWidth_ / 2 + A / 2);
                A = -A;
            } else {
                tile->setPositionX(W / 2 - unitWidth_ / 2 - A / 2);
            }
        }
        diff_.speedTime = 1;
        auto move = [A](float f) { return eng::MoveBy::create(0.2f, eng::Vec2(f * A, 0)); };
        // The first five steps add up to A in one second and the last five undo them, so the tile
        // does not drift over many rounds. The smaller shares at both ends make it slow down where
        // it turns.
        tile->runAction(eng::RepeatForever::create(
            eng::Sequence::create({move(0.1f), move(0.2f), move(0.4f), move(0.2f), move(0.1f), move(-0.1f),
                                   move(-0.2f), move(-0.4f), move(-0.2f), move(-0.1f)})));
        tile->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::ScaleTo::create(0.2f, 1.2f), eng::ScaleTo::create(0.2f, 1.0f)})));
        tile->runAction(eng::Sequence::create(
            {eng::DelayTime::create(0.02f), eng::CallFunc::create([tile] {
                 auto* head = dynamic_cast<eng::Sprite*>(tile->getChildByTag(BlockNodeClass::kHeadTag));
                 if (head == nullptr) {
                     return;
                 }
                 if (eng::SpriteFrame* f = tuk_GetSpriteFrame_fuc(TilePictureNames::moving(tile->getBlockColor_fuc()))) {
                     head->setSpriteFrame(f);
                 }
                 head->setName("bMove");
             })}));
    } else if (kind == 2) {
        const float lo = diff_.blockScaleMin;
        const float hi = diff_.blockScaleMax;
        // The bounds are captured by value, so a change of difficulty before the action fires does
        // not alter this tile.
        tile->runAction(eng::Sequence::create(
            {eng::DelayTime::create(0.02f), eng::CallFunc::create([tile, lo, hi] {
                 auto* head = dynamic_cast<eng::Sprite*>(tile->getChildByTag(BlockNodeClass::kHeadTag));
                 if (head == nullptr) {
                     return;
                 }
                 float r = eng::Random::shared().realIn(lo, hi);
                 // A range may reach past 1, and a draw there would not shrink anything, so it is
                 // replaced by one from 0.5 to 0.9. The factor multiplies the head's present
                 // scale: 1.5 with a draw of 0.7 gives 1.05.
                 if (r >= 1.0f) {
                     r = eng::Random::shared().realIn(0.5f, 0.9f);
                 }
                 head->setScale(head->getScaleX() * r);
                 if (eng::SpriteFrame* f = tuk_GetSpriteFrame_fuc(kShrunkTilePicture)) {
                     head->setSpriteFrame(f);
                 }
                 head->setName("bScale");
             })}));
    } else if (kind == 3) {
        tile->runAction(eng::Sequence::create(
            {eng::DelayTime::create(0.02f), eng::CallFunc::create([tile] {
                 auto* head = dynamic_cast<eng::Sprite*>(tile->getChildByTag(BlockNodeClass::kHeadTag));
                 if (head == nullptr) {
                     return;
                 }
                 const int c = tile->getBlockColor_fuc();
                 if (eng::SpriteFrame* f = tuk_GetSpriteFrame_fuc(TilePictureNames::spedUp(c))) {
                     head->setSpriteFrame(f);
                 }
                 head->setName("bSpeed");
                 eng::Sprite* streak = tuk_CreateSprite_fuc(TilePictureNames::cap(c));
                 const eng::Size hs = head->getContentSize();
                 streak->setPosition(hs.width / 2, hs.height / 2);
                 // Anchored at its bottom middle on the head's centre and placed at z -1, the
                 // streak rises from behind the head.
                 streak->setAnchorPoint(eng::Vec2(0.5f, 0));
                 head->addChild(streak, -1, std::string("tx"));
             })}));
    }
}

// Rows are stored in the order they were built, so the first match is the earliest one still to be
// played. Null when no row of the wanted type is left.
BlockRowClass* BlocksLayerClass::getNextBlockForPlay_fuc(bool withStart) const {
    const BLOCK_TYPE_E wanted = withStart ? BLOCK_TYPE_START : BLOCK_TYPE_NORMAL;
    for (BlockRowClass* row : rows_) {
        if (row->getBlockType() == wanted && !row->getIsPlayed()) {
            return row;
        }
    }
    return nullptr;
}

void BlocksLayerClass::removeRowAt(size_t index) {
    // The pointer is saved before the erase drops it from the list. The release comes last because
    // it may destroy the row, which must not be used afterwards.
    BlockRowClass* row = rows_[index];
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
    row->removeFromParent();
    row->release();
}

void BlocksLayerClass::removeAllRows() {
    while (!rows_.empty()) {
        // Taking rows from the back means no erase has to shift the others.
        removeRowAt(rows_.size() - 1);
    }
}

// Ends with no rows and a build height of 0. Before tiles appear again, addFirstBlock_fuc and then
// addBlock_fuc must run, the order initView_fuc uses.
void BlocksLayerClass::reset_fuc() {
    removeAllRows();
    stopUpdate();
    isPaused_ = false;
    isGameOver_ = false;
    isStarted_ = false;
    curScore_ = 0;
    curPlayedBlockCount_ = 0;
    rowsMade_ = 0;
    buildHeight_ = 0;
    moveCounter_ = 0;
    scaleCounter_ = 0;
    speedUpCounter_ = 0;
    gapFlag_ = 0;
    gapLength_ = 0;
    lifeItemGiven_ = false;
    // A restarted run starts afresh: the song from its beginning (not a resume of the old play
    // time), full lives, no stars, no items or reward left over, the crosshair back.
    startPending_ = true;
    playTime_ = 0;
    scrolled_ = 0;
    lives_ = 3;
    stars_ = 0;
    curPercent_ = 0;
    stepCounter_ = 0;
    invulnerable_ = false;
    runEnded_ = false;
    celebration_ = false;
    endless_ = false;
    showerRunning_ = false;
    // Timers of the old run are cancelled before the item lists are emptied, so none of them
    // carries on into the new run.
    for (const char* key : {"upInvincibleMode_fuc", "onGameOver_fuc", "delayTimeGoldNew_fuc",
                            "addGoldNew_fuc", "updateTiaoNew_fuc", "updateGoldNew_fuc", "showSongSeek"}) {
        unschedule(key);
    }
    removeAllGoldItems();
    for (eng::Sprite* item : lifeItems_) {
        item->removeFromParent();
        item->release();
    }
    lifeItems_.clear();
    // Reset along with lives_ and lifeItemGiven_, as the life item rule in addNextBlock_fuc weighs
    // all three together.
    lifeItemsPlaced_ = 0;
    for (eng::Sprite* coin : rewardCoins_) {
        coin->removeFromParent();
        coin->release();
    }
    rewardCoins_.clear();
    if (crosshair_ != nullptr) {
        crosshair_->setVisible(true);
    }
}

void BlocksLayerClass::removeChildNamed(const std::string& name) {
    // Repeats until no child of that name is found, so duplicates go as well and an unknown name
    // does nothing.
    while (removeChildByName(name)) {
    }
}
