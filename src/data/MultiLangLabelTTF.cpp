/*
 * Builds labels that follow the current language. Both factories go through bind, which sets the
 * font and layout, shows the text and then registers for "notify_language". The observer looks up
 * the stored key again at each post, so changing the key needs no new registration.
 */
#include "data/MultiLangLabelTTF.h"

#include "core/NotificationCenter.h"
#include "data/CStrinCfgClass.h"
#include "data/MultiLanguageManagerClass.h"

MultiLangLabelTTF* MultiLangLabelTTF::create(const std::string& key, float fontSize,
                                             const eng::Color3B& colour) {
    auto* label = new MultiLangLabelTTF();
    label->bind(key, fontSize, eng::Size::ZERO, eng::TextHAlignment::LEFT, eng::TextVAlignment::TOP);
    label->setColor(colour);
    label->autorelease();
    return label;
}

MultiLangLabelTTF* MultiLangLabelTTF::create(const std::string& key, float fontSize,
                                             const eng::Size& dimensions, eng::TextHAlignment hAlign,
                                             eng::TextVAlignment vAlign) {
    auto* label = new MultiLangLabelTTF();
    label->bind(key, fontSize, dimensions, hAlign, vAlign);
    label->autorelease();
    return label;
}

void MultiLangLabelTTF::bind(const std::string& key, float fontSize, const eng::Size& dimensions,
                             eng::TextHAlignment hAlign, eng::TextVAlignment vAlign) {
    setFontFile(MultiLanguageManagerClass::getInstance()->getLanguageFont_fuc());
    setFontSize(fontSize);
    setDimensions(dimensions.width, dimensions.height);
    setAlignment(hAlign, vAlign);
    updateView_fuc(key);
    // The lambda reads localStringKey_ when it runs, not when it is registered, so it uses the
    // latest key.
    eng::NotificationCenter::getInstance()->addObserver(
        this, [this](eng::Ref*) { setString(getLocalString_fuc(localStringKey_)); }, "notify_language");
}

// The observer holds a bare this pointer; if it stayed registered, the next post would call into a
// destroyed label.
MultiLangLabelTTF::~MultiLangLabelTTF() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

void MultiLangLabelTTF::updateView_fuc(const std::string& key) {
    // Stored as well as shown, because the observer has only this member to go by.
    localStringKey_ = key;
    setString(getLocalString_fuc(key));
}
