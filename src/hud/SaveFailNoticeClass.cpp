/*
 * Watches the settings store and shows a red band while it reports a save problem. Entering the
 * stage refreshes the notice at once and schedules further refreshes; leaving it stops them. Each
 * refresh compares the store's problem and the current language with the pair last handled, and
 * touches texts and visibility only when one of them differs.
 */
#include "hud/SaveFailNoticeClass.h"

#include "core/Director.h"
#include "core/LayerColor.h"
#include "data/CStrinCfgClass.h"
#include "data/MultiLanguageManagerClass.h"
#include "data/MySelfLabelTTF.h"

const char* SaveFailNoticeClass::kName = "saveFailNotice";

namespace {

constexpr const char* kRefreshKey = "SaveFailNoticeClass_refresh";
constexpr float kBandHeight = 150.0f;

// None shares the general text only to complete the switch: refresh_fuc asks for no texts when
// there is no problem.
std::string reasonText(eng::UserDefault::SaveProblem problem) {
    switch (problem) {
        case eng::UserDefault::SaveProblem::DiskFull:
            return getLocalStringOr_fuc("save_failed_disk_full", "The device storage is full. Free some space.");
        case eng::UserDefault::SaveProblem::Busy:
            return getLocalStringOr_fuc("save_failed_busy", "The save file is in use by another program.");
        case eng::UserDefault::SaveProblem::Failed:
        case eng::UserDefault::SaveProblem::None:
            break;
    }
    return getLocalStringOr_fuc("save_failed_other", "The save file cannot be written.");
}

}  // namespace

SaveFailNoticeClass* SaveFailNoticeClass::create() {
    auto* notice = new SaveFailNoticeClass();
    notice->build();
    notice->autorelease();
    return notice;
}

// The labels start empty and the node hidden, which agrees with shown_ starting as None; the first
// reported problem fills them in.
void SaveFailNoticeClass::build() {
    setName(kName);
    band_ = eng::LayerColor::create(eng::Color4B(150, 24, 24, 225));
    addChild(band_, 0, "band");
    title_ = MySelfLabelTTF::create("", 34.0f, eng::Size::ZERO, eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    title_->setTextColor(eng::Color4B(255, 255, 255, 255));
    band_->addChild(title_, 0, "title");
    reason_ = MySelfLabelTTF::create("", 26.0f, eng::Size::ZERO, eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    reason_->setTextColor(eng::Color4B(255, 235, 225, 255));
    band_->addChild(reason_, 0, "reason");
    layout();
    setVisible(false);
}

// In a 720 x 1280 window the band is 680 wide with y = 998.4 - 150 = 848.4. The labels are 640
// wide, at heights 105 and 45 in the band. The band is sized first because the label positions
// read its width.
void SaveFailNoticeClass::layout() {
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    setContentSize(window);
    // Below the top bar, over the upper part of the screen: seen on every screen, in play too.
    band_->setContentSize(eng::Size(window.width - 40.0f, kBandHeight));
    band_->setPosition(20.0f, window.height * 0.78f - kBandHeight);
    for (MySelfLabelTTF* label : {title_, reason_}) label->setDimensions(window.width - 80.0f, 0.0f);
    title_->setPosition(band_->getContentSize().width / 2.0f, kBandHeight * 0.7f);
    reason_->setPosition(band_->getContentSize().width / 2.0f, kBandHeight * 0.3f);
}

void SaveFailNoticeClass::onEnter() {
    eng::Node::onEnter();
    refresh_fuc();
    schedule([this](float) { refresh_fuc(); }, kRefreshKey);
}

void SaveFailNoticeClass::onExit() {
    unschedule(kRefreshKey);
    eng::Node::onExit();
}

void SaveFailNoticeClass::refresh_fuc() {
    // Checked before the early return below, since a resize must move the band even when problem
    // and language are unchanged.
    if (!(getContentSize() == eng::Director::getInstance()->getVisibleSize())) layout();  // a resized window
    const eng::UserDefault::SaveProblem problem = eng::UserDefault::getInstance()->getSaveProblem();
    const int language = MultiLanguageManagerClass::getInstance()->getCurLanguageType();
    // language_ starts at -1, so a real language type differs on the first call. Later, a change
    // from DiskFull to Busy rewrites the texts, as does a language change while the notice shows.
    if (problem == shown_ && language == language_) return;
    // Stored before applyTexts, which picks the reason from shown_.
    shown_ = problem;
    language_ = language;
    if (problem != eng::UserDefault::SaveProblem::None) applyTexts();
    setVisible(problem != eng::UserDefault::SaveProblem::None);
}

// The font is set along with the strings because it depends on the language too.
void SaveFailNoticeClass::applyTexts() {
    const std::string font = MultiLanguageManagerClass::getInstance()->getLanguageFont_fuc();
    title_->setFontFile(font);
    reason_->setFontFile(font);
    title_->setString(getLocalStringOr_fuc("save_failed_title", "Progress is not being saved"));
    reason_->setString(reasonText(shown_));
}
