#include "app/GameConfigClass.h"

#include <algorithm>

#include "core/Director.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "kit/tukCanvasLayout.h"

eng::Size GameConfigClass::designDeviceSize_{320.0f, 480.0f};

GameConfigClass* GameConfigClass::getInstance() {
    static GameConfigClass* instance = [] {
        auto* config = new GameConfigClass();
        config->initData_fuc();
        return config;
    }();
    return instance;
}

eng::Size GameConfigClass::getDesignResolutionSize() const { return designResolutionSize_; }
void GameConfigClass::setDesignResolutionSize(const eng::Size& size) { designResolutionSize_ = size; }
float GameConfigClass::getBgScale() const { return bgScale_; }
void GameConfigClass::setBgScale(float scale) { bgScale_ = scale; }
float GameConfigClass::getDesignWScale() const { return designWScale_; }
void GameConfigClass::setDesignWScale(float scale) { designWScale_ = scale; }
float GameConfigClass::getDesignHScale() const { return designHScale_; }
void GameConfigClass::setDesignHScale(float scale) { designHScale_ = scale; }

eng::Size GameConfigClass::getDesignDeviceSize() { return designDeviceSize_; }
void GameConfigClass::setDesignDeviceSize(const eng::Size& size) { designDeviceSize_ = size; }

void GameConfigClass::initData_fuc() {
    eng::Size frame = eng::Director::getInstance()->getFrameSize();
    const float dw = designDeviceSize_.width;
    const float dh = designDeviceSize_.height;
    if (!(frame.width > 0.0f && frame.height > 0.0f)) {
        // Dividing by a zero side would fill every layout with NaN; the reference canvas is
        // the one frame whose adaptation is known to be sane.
        ENG_LOGW("GameConfigClass: frame size %gx%g cannot be adapted, using %gx%g", frame.width, frame.height, dw,
                 dh);
        frame = designDeviceSize_;
    }
    // A portrait game reads no wider than its widest canvas (3:4, a tablet held upright): a
    // wider frame (a landscape window) is adapted as that canvas, which the renderer shows
    // whole, centred, with the sides filled.
    frame.width = std::min(frame.width, frame.height * kWidestAspect);

    const float rw = frame.width / dw;
    const float heightInDesignWidths = frame.height / rw;
    designHScale_ = heightInDesignWidths / dh;
    bgScale_ = designHScale_;
    designWScale_ = 1.0f;

    const float rh = frame.height / dh;
    if (rw > rh) {
        // Wider than 9:16: the height is the reference and the width grows.
        const float widthInDesignHeights = frame.width / rh;
        designWScale_ = widthInDesignHeights / dw;
        bgScale_ = designWScale_;
        designResolutionSize_ = eng::Size{widthInDesignHeights, dh};
    } else {
        designResolutionSize_ = eng::Size{dw, heightInDesignWidths};
    }
}

void GameConfigClass::adpativeScreen_fuc() {
    eng::Director::getInstance()->setDesignResolutionSize(designResolutionSize_.width, designResolutionSize_.height,
                                                           eng::ResolutionPolicy::SHOW_ALL);
}

bool GameConfigClass::readaptToFrame_fuc() {
    initData_fuc();
    auto* director = eng::Director::getInstance();
    const bool changed = !(director->getDesignResolutionSize() == designResolutionSize_);
    adpativeScreen_fuc();
    if (!changed) return false;
    // The running scene is laid out again on the new canvas, keeping what is on it.
    eng::Scene* running = director->getRunningScene();
    if (running == nullptr) return false;
    running->setContentSize(designResolutionSize_);
    tuk_LayoutTreeForCanvas_fuc(running, designResolutionSize_);
    return true;
}

float GameConfigClass::getDesignScale_fuc() const {
    // Returns the scale that bgScale_ was not copied from: 1 for a tall frame, designHScale_ for a
    // wide one. Exact comparison works because initData_fuc copies the value; a setter call can
    // change which one is picked.
    return designHScale_ == bgScale_ ? designWScale_ : designHScale_;
}

