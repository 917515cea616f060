#pragma once
// A text label with literal text (no text key), drawn in the current language's font.
#include <string>

#include "render/Label.h"

class MySelfLabelTTF : public eng::Label {
  public:
    /// An autoreleased label of text at fontSize points with a text box (points) and alignment.
    static MySelfLabelTTF* create(const std::string& text, float fontSize, const eng::Size& dimensions,
                                  eng::TextHAlignment hAlign, eng::TextVAlignment vAlign);
    /// Replaces the text.
    void updateView_fuc(const std::string& text);

  protected:
    MySelfLabelTTF() = default;
};
