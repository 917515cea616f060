#include "app/AppDelegate.h"

#include "app/DataDecodeFun.h"
#include "app/FirstScene.h"
#include "app/GameConfigClass.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "gameplay/GameSceneClass.h"
#include "hud/DamagedContentNoticeClass.h"
#include "hud/SaveFailNoticeClass.h"
#include "kit/CSceneExClass.h"
#include "platform/CPlatformDelegateClass.h"
#include "services/AudioEngine.h"
#include "services/UserDefault.h"

AppDelegate::GLContextAttrs AppDelegate::initGLContextAttrs() { return GLContextAttrs{}; }

bool AppDelegate::applicationDidFinishLaunching() {
    tuk_installDataDecode_fuc(static_cast<uint32_t>(TREVALON_SCRAMBLE_KEY));

    // The host (the desktop window or the headless driver) has already given the Director its
    // frame size; screen adaptation below reads it.
    auto* director = eng::Director::getInstance();
    director->setAnimationInterval(1.0f / 60.0f);

    CPlatformDelegateClass::getInstance()->setBannerIsAtTop(false);
    CPlatformDelegateClass::getInstance()->setBannerVisible(false);

    GameConfigClass::setDesignDeviceSize(eng::Size(720.0f, 1280.0f));
    GameConfigClass::getInstance()->adpativeScreen_fuc();

    CSceneExClass::setEnableBgColor_fuc(false);
    GameSceneClass::registerAsPlayScene_fuc();

    director->runWithScene(createFirstScene_fuc());
    // Above every screen: the progress that is not being saved, the package that is damaged.
    eng::Node* notices = eng::Node::create();
    notices->setName("notices");
    notices->addChild(DamagedContentNoticeClass::create());
    notices->addChild(SaveFailNoticeClass::create());
    director->setNotificationNode(notices);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    ENG_LOGI("app: to the background");
    eng::Director::getInstance()->stopAnimation();
    eng::AudioEngine::getInstance()->pauseBackgroundMusic();
    eng::AudioEngine::getInstance()->pauseAllEffects();
    // Every set is already committed; the checkpoint folds the journal into the database
    // while the system may still kill the app.
    eng::UserDefault::getInstance()->flush();
}

void AppDelegate::applicationWillEnterForeground() {
    ENG_LOGI("app: back in the foreground");
    eng::Director::getInstance()->startAnimation();
    eng::AudioEngine::getInstance()->resumeBackgroundMusic();
    eng::AudioEngine::getInstance()->resumeAllEffects();
    eng::NotificationCenter::getInstance()->postNotification("stopGame_fuc");
}

void AppDelegate::applicationDidChangeFrameSize() {
    const eng::Size frame = eng::Director::getInstance()->getFrameSize();
    ENG_LOGD("app: the window is now %gx%g", frame.width, frame.height);
    GameConfigClass::getInstance()->readaptToFrame_fuc();
    eng::NotificationCenter::getInstance()->postNotification("stopGame_fuc");
}

bool AppDelegate::isFrameLoopRunning() const { return eng::Director::getInstance()->isAnimationRunning(); }
