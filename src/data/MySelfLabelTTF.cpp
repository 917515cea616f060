/*
 * Creates labels that show a given text as it is, in the font of the language current at creation.
 * They do not listen for language changes, so the caller must pass the new text to updateView_fuc,
 * which leaves the font alone.
 */
#include "data/MySelfLabelTTF.h"

#include "data/MultiLanguageManagerClass.h"

MySelfLabelTTF* MySelfLabelTTF::create(const std::string& text, float fontSize, const eng::Size& dimensions,
                                       eng::TextHAlignment hAlign, eng::TextVAlignment vAlign) {
    auto* label = new MySelfLabelTTF();
    label->setFontFile(MultiLanguageManagerClass::getInstance()->getLanguageFont_fuc());
    label->setFontSize(fontSize);
    label->setDimensions(dimensions.width, dimensions.height);
    label->setAlignment(hAlign, vAlign);
    label->setString(text);
    label->autorelease();
    return label;
}

void MySelfLabelTTF::updateView_fuc(const std::string& text) { setString(text); }
