/*
 * Builds a plain placeholder scene: create() constructs it, fills it through initUI and only then
 * hands it to the autorelease pool.
 */
#include "app/PendingSplashSceneClass.h"

#include "core/Director.h"
#include "core/LayerColor.h"
#include "render/Label.h"

PendingSplashSceneClass* PendingSplashSceneClass::create() {
    auto* scene = new PendingSplashSceneClass();
    scene->initUI();
    scene->autorelease();
    return scene;
}

void PendingSplashSceneClass::initUI() {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    auto* background = eng::LayerColor::create(eng::Color4B(24, 26, 38, 255));
    addChild(background, -1, "background");

    // Lines wrap at 80% of the visible width, 576 points on a canvas 720 wide; the height of 0
    // sets no limit on the text's height.
    auto* notice = eng::Label::createWithSystemFont("Trevalon \xE2\x80\x94 splash comes later", "", 40.0f,
                                                    eng::Size(visible.width * 0.8f, 0.0f),
                                                    eng::TextHAlignment::CENTER);
    notice->setPosition(visible.width / 2, visible.height / 2);
    notice->setTextColor(eng::Color4B(230, 232, 240, 255));
    addChild(notice, 0, "notice");
}
