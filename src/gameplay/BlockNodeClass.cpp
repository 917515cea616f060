#include "gameplay/BlockNodeClass.h"

#include <cmath>

#include "core/Actions.h"
#include "core/Random.h"
#include "gameplay/CurrentMilliSeconds.h"
#include "gameplay/TilePictureNames.h"
#include "kit/tukUIKit.h"
#include "render/ParticleSystemQuad.h"
#include "songs/SongNoteModel.h"
#include "state/GameDataClass.h"

namespace {

// The hit effect's particle definitions and pictures ("gameSc/tx/%d_tx_" with 1, then "bai" and
// the continuous "_lianxu"), kept so that a hit copies no name.
const std::string kNoEffect;
const std::string kSinglePlist = "gameSc/tx/1_tx_bai.plist";
const std::string kSinglePicture = "gameSc/tx/1_tx_bai.png";
const std::string kContinuousPlist = "gameSc/tx/1_tx_bai_lianxu.plist";
const std::string kContinuousPicture = "gameSc/tx/1_tx_bai_lianxu.png";
// The glow that runs up a long tile's column.
const std::string kGlowPlist = "gameSc/tx/tx_ck_1/tx_ck_5.plist";
// Every half tile shows this picture ("gameSc/0%d.png" with 1), whatever its colour.
const std::string kHalfTilePicture = "gameSc/01.png";

}  // namespace

BlockNodeClass::BlockNodeClass() : particleStr_(&kNoEffect), particlePngStr_(&kNoEffect) {
    GameDataClass* data = GameDataClass::getInstance();
    unitWidth_ = data->getBlockUnitWidth();
    unitHeight_ = data->getBlockUnitHeight();
}

BlockNodeClass* BlockNodeClass::create(SongNoteModel* note,
                                       const std::vector<SongNoteModel*>& /*secondNotes*/,
                                       BLOCK_TYPE_E type) {
    if (note == nullptr) {
        return nullptr;
    }
    auto* tile = new BlockNodeClass();
    if (!tile->initTile(note->getTileLength(), type)) {
        delete tile;
        return nullptr;
    }
    tile->autorelease();
    return tile;
}

bool BlockNodeClass::initTile(float tilesCount, BLOCK_TYPE_E type) {
    if (!Sprite::init()) {
        return false;
    }
    tilesCount_ = tilesCount;
    blockType_ = type;
    return true;
}

void BlockNodeClass::onEnter() {
    Sprite::onEnter();
    // The pictures depend on values the generator sets after create (multiplier, position), so
    // they are built on the first entry only.
    if (!built_) {
        built_ = true;
        initView_fuc();
    }
}

void BlockNodeClass::initView_fuc() {
    if (blockType_ == BLOCK_TYPE_NORMAL) {
        initNormalBlock_fuc();
    }
}

void BlockNodeClass::initNormalBlock_fuc() {
    setContentSize(eng::Size(unitWidth_, unitHeight_));
    blockColor_ = eng::Random::shared().intIn(1, 4);
    score_ = 1;
    const eng::Vec2 centre(unitWidth_ / 2, unitHeight_ / 2);

    if (tilesCount_ <= 1.0f) {
        eng::Sprite* head =
            tuk_CreateSprite_fuc(tilesCount_ <= 0.5f ? kHalfTilePicture : TilePictureNames::head(blockColor_));
        head->setPosition(centre);
        head->setName("pt");
        addChild(head, 100, kHeadTag);
        head->setScale(blockScale_);
        onSpecialInitView();
        return;
    }

    eng::Sprite* head = tuk_CreateSprite_fuc(TilePictureNames::head(blockColor_));
    head->setPosition(centre);
    addChild(head, 100, kHeadTag);
    head->setScale(blockScale_);
    head->setOpacity(0);  // the head picture is invisible; its children show

    const eng::Vec2 headCentre(head->getContentSize().width / 2, head->getContentSize().height / 2);
    eng::Sprite* overlay = tuk_CreateSprite_fuc(TilePictureNames::overlay(blockColor_));
    overlay->setPosition(headCentre);
    head->addChild(overlay, 100, std::string("file"));

    eng::ParticleSystemQuad* glow = eng::ParticleSystemQuad::createFromKeptFile(kGlowPlist);
    glow->setPosition(headCentre);
    glow->setAutoRemoveOnFinish(true);
    head->addChild(glow, 100, std::string("p2"));

    score_ = static_cast<int>(std::ceil(tilesCount_)) + 1;

    eng::Sprite* probe = tuk_CreateSprite_fuc(TilePictureNames::body(blockColor_));
    const float s = probe->getContentSize().height * blockScale_;
    setColumnPieces(columnPieces(s), s, probe);
    onSpecialInitView();
}

int BlockNodeClass::columnPieces(float segment) const {
    int n = 0;
    if (segment > 0) {
        const int perColumn = static_cast<int>(tilesCount_ * unitHeight_ / segment);
        n = static_cast<int>(blocksFromMultiple_ * static_cast<float>(perColumn));
    }
    // A missing body picture (segment height 0) gives the shortest column instead of a
    // division by zero.
    return n < 3 ? 2 : n;
}

// The column of n pieces: the head (tag 100), bodies 101 .. 100 + n - 3 one segment apart above
// it, and the cap (tag 100 + max(1, n - 2)) on the last. Bodies are added or taken off the top
// of the column there is (none yet: the cap is made after them); `spare` (a body picture, may be
// null) is the first one added.
void BlockNodeClass::setColumnPieces(int n, float segment, eng::Sprite* spare) {
    eng::Node* head = getChildByTag(kHeadTag);
    const int had = normalTileNum_;
    eng::Node* cap = had > 0 ? getChildByTag(kHeadTag + std::max(1, had - 2)) : nullptr;
    if (head == nullptr || (had > 0 && cap == nullptr)) {
        return;
    }
    for (int k = std::max(1, n - 2); k <= had - 3; ++k) {
        removeChildByTag(kHeadTag + k);
    }
    const eng::Vec2 hp = head->getPosition();
    for (int k = std::max(1, had - 2); k <= n - 3; ++k) {
        eng::Sprite* body = spare != nullptr ? spare : tuk_CreateSprite_fuc(TilePictureNames::body(blockColor_));
        spare = nullptr;
        body->setPosition(hp.x, hp.y + segment * static_cast<float>(k));
        body->setScale(blockScale_);
        addChild(body, 100 - k, kHeadTag + k);
    }
    const int K = std::max(1, n - 2);
    const int capZ = 99 - std::max(0, n - 3);
    if (cap == nullptr) {
        eng::Sprite* made = tuk_CreateSprite_fuc(TilePictureNames::cap(blockColor_));
        made->setScale(blockScale_);
        addChild(made, capZ, kHeadTag + K);
        cap = made;
    }
    cap->setTag(kHeadTag + K);
    cap->setLocalZOrder(capZ);
    cap->setPosition(
        hp.x, hp.y + segment * static_cast<float>(K) - segment / 2 + cap->getContentSize().height * blockScale_ / 2);
    normalTileNum_ = n;
}

void BlockNodeClass::layoutForUnit_fuc(float unitWidth, float unitHeight) {
    if (!(unitWidth_ > 0 && unitHeight_ > 0)) {
        return;
    }
    const eng::Vec2 shift((unitWidth - unitWidth_) / 2, (unitHeight - unitHeight_) / 2);
    const float ky = unitHeight / unitHeight_;
    unitWidth_ = unitWidth;
    unitHeight_ = unitHeight;
    setContentSize(eng::Size(unitWidth, getContentSize().height * ky));
    if (!built_) {
        return;  // built on its first entry, from the new cell
    }
    for (eng::Node* child : getChildren()) {
        child->setPosition(child->getPosition() + shift);
    }
    // A column already being shot runs through as it is (its pieces fade on their timers).
    if (normalTileNum_ > 0 && !touched_) {
        eng::Node* body = getChildByTag(kHeadTag + 1);
        if (normalTileNum_ < 4 || body == nullptr) {
            eng::Sprite* probe = tuk_CreateSprite_fuc(TilePictureNames::body(blockColor_));
            const float s = probe->getContentSize().height * blockScale_;
            setColumnPieces(columnPieces(s), s, probe);
        } else {
            const float s = body->getContentSize().height * blockScale_;
            setColumnPieces(columnPieces(s), s, nullptr);
        }
    }
}

void BlockNodeClass::setTouchEndCallback_fuc(std::function<void(BlockNodeClass*)> callback) {
    touchEnd_ = std::move(callback);
}

void BlockNodeClass::showTouchBegin_fuc(bool single) { TouchBeginImp_fuc(getPosition(), single); }

void BlockNodeClass::showTouchCancelled_fuc() { onSpecialTouchEnd(); }

void BlockNodeClass::updateBlockSprite(const std::string& name) {
    // A tile turned into a coin before it reached the stage gets its pictures now, so the
    // coin picture is not lost (they would otherwise be built later over it).
    if (!built_) {
        built_ = true;
        initView_fuc();
    }
    auto* head = dynamic_cast<eng::Sprite*>(getChildByTag(kHeadTag));
    if (head == nullptr) {
        return;
    }
    if (eng::SpriteFrame* frame = tuk_GetSpriteFrame_fuc(name)) {
        head->setSpriteFrame(frame);
    }
    head->setScale(0.8f);
}

void BlockNodeClass::TouchBeginImp_fuc(const eng::Vec2& position, bool single) {
    if (touched_) {
        return;
    }
    setIsPlayed(true);
    touched_ = true;
    if (blockType_ != BLOCK_TYPE_NORMAL) {
        return;
    }
    touchStartTime_ = getCurrentMilliSeconds_fuc();
    const float v = GameDataClass::getInstance()->getBlockMoveSpeed();
    bool continuous = false;
    if (normalTileNum_ > 1 && single) {
        if (eng::Node* head = getChildByTag(kHeadTag)) {
            if (eng::Node* overlay = head->getChildByName("file")) {
                overlay->setOpacity(0);
            }
            if (eng::Node* glow = head->getChildByName("p2")) {
                glow->runAction(eng::MoveBy::create(2.0f, eng::Vec2(0, v * blocksFromMultiple_ * 0.69f * 2)));
            }
        }
        continuous = true;
    }
    addGunTx_fuc(!continuous);
    onSpecialTouchBeginImp_fuc();
    shotY_ = position.y;
}

void BlockNodeClass::addGunTx_fuc(bool single) {
    particleStr_ = single ? &kSinglePlist : &kContinuousPlist;
    particlePngStr_ = single ? &kSinglePicture : &kContinuousPicture;
    effectScale_ = 1.3f;
    if (eng::Node* head = getChildByTag(kHeadTag)) {
        const float f = head->getScaleX() / 1.5f;
        const eng::Vec2 origin = head->convertToWorldSpace(eng::Vec2(0, 0));
        // The picture's own size times f (not times its scale as well): with the head at 1.5
        // this puts the effect near the middle of the head, and a smaller head (a coin)
        // pulls it in by the same factor.
        const eng::Size size = head->getContentSize();
        const float w = size.width * f;
        const float h = size.height * f;
        effectPos_ = single ? eng::Vec2(origin.x + w - 30 * f, origin.y + h - 20 * f)
                            : eng::Vec2(origin.x + w - 30 * f, origin.y + h - 45 * f);
    }
    if (single) {
        fireTouchEnd();
        return;
    }
    // The column runs through before the long tile counts: one segment's travel (115 points)
    // per piece at the row's speed.
    const float v = GameDataClass::getInstance()->getBlockMoveSpeed();
    float delay = 0.1f / blocksFromMultiple_;
    if (v > 0) {
        delay += (115.0f / v / blocksFromMultiple_) * static_cast<float>(normalTileNum_ - 2);
    }
    eng::Node* target = getChildByTag(normalTileNum_ + 98);
    if (target == nullptr) {
        target = this;
    }
    target->runAction(eng::Sequence::create(
        {eng::DelayTime::create(delay), eng::CallFunc::create([this] { fireTouchEnd(); })}));
}

void BlockNodeClass::completeShot_fuc() {
    if (touched_) {
        fireTouchEnd();
    }
}

void BlockNodeClass::fireTouchEnd() {
    if (!touchEnd_) {
        return;
    }
    // Cleared before the call: the callback may remove this tile.
    std::function<void(BlockNodeClass*)> callback = std::move(touchEnd_);
    touchEnd_ = nullptr;
    retain();
    callback(this);
    release();
}
