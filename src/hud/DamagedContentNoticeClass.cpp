/*
 * Shows a text band while there are reports of damaged files. The band and its label are built
 * once and start hidden; between entering and leaving the stage a scheduled refresh compares the
 * report count and language with those last shown, and rewrites the label only when one of them
 * differs.
 */
#include "hud/DamagedContentNoticeClass.h"

#include "core/Director.h"
#include "core/LayerColor.h"
#include "data/CStrinCfgClass.h"
#include "data/DamagedAssets.h"
#include "data/MultiLanguageManagerClass.h"
#include "data/MySelfLabelTTF.h"

const char* DamagedContentNoticeClass::kName = "damagedContentNotice";

namespace {

constexpr const char* kRefreshKey = "DamagedContentNoticeClass_refresh";
constexpr float kBandHeight = 70.0f;

}  // namespace

DamagedContentNoticeClass* DamagedContentNoticeClass::create() {
    auto* notice = new DamagedContentNoticeClass();
    notice->build();
    notice->autorelease();
    return notice;
}

void DamagedContentNoticeClass::build() {
    setName(kName);
    band_ = eng::LayerColor::create(eng::Color4B(20, 20, 20, 190));
    addChild(band_, 0, "band");
    text_ = MySelfLabelTTF::create("", 24.0f, eng::Size::ZERO, eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    text_->setTextColor(eng::Color4B(255, 210, 120, 255));
    band_->addChild(text_, 0, "text");
    // Needs band_ and text_, so it follows the creation of both.
    layout();
    setVisible(false);
}

void DamagedContentNoticeClass::layout() {
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    setContentSize(window);
    band_->setContentSize(eng::Size(window.width, kBandHeight));
    // The text gets 60 less than the window width, for example 660 of 720.
    text_->setDimensions(window.width - 60.0f, 0.0f);
    text_->setPosition(window.width / 2.0f, kBandHeight / 2.0f);
}

void DamagedContentNoticeClass::onEnter() {
    eng::Node::onEnter();
    // Refreshes at once, so existing reports show on entry without waiting for the first scheduled
    // call.
    refresh_fuc();
    schedule([this](float) { refresh_fuc(); }, kRefreshKey);
}

void DamagedContentNoticeClass::onExit() {
    unschedule(kRefreshKey);
    eng::Node::onExit();
}

void DamagedContentNoticeClass::refresh_fuc() {
    // Tested ahead of the early return below, so a resize is handled even when the reports and
    // language are unchanged.
    if (!(getContentSize() == eng::Director::getInstance()->getVisibleSize())) layout();  // a resized window
    const size_t reports = DamagedAssets::reports().size();
    const int language = MultiLanguageManagerClass::getInstance()->getCurLanguageType();
    if (reports == reportsShown_ && language == language_) return;
    reportsShown_ = reports;
    language_ = language;
    // The font depends on the language, so it is set again together with the string.
    text_->setFontFile(MultiLanguageManagerClass::getInstance()->getLanguageFont_fuc());
    text_->setString(getLocalStringOr_fuc("damaged_content", "Some game files are damaged. Reinstall the game."));
    setVisible(reports > 0);
}
