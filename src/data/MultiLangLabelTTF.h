#pragma once
// A text label bound to a text key: it shows getLocalString_fuc(key) and shows it again in the
// new language whenever "notify_language" is posted. Its font stays the one of the language it
// was created under.
#include <string>

#include "core/Types.h"
#include "render/Label.h"

class MultiLangLabelTTF : public eng::Label {
  public:
    /// An autoreleased label showing the text of key at fontSize points in colour, in the current
    /// language's font.
    static MultiLangLabelTTF* create(const std::string& key, float fontSize, const eng::Color3B& colour);
    /// The same with a text box (points) and alignment in it.
    static MultiLangLabelTTF* create(const std::string& key, float fontSize, const eng::Size& dimensions,
                                     eng::TextHAlignment hAlign, eng::TextVAlignment vAlign);
    ~MultiLangLabelTTF() override;

    /// Binds the label to another key and shows its text.
    void updateView_fuc(const std::string& key);
    const std::string& getLocalStringKey() const { return localStringKey_; }
    void setLocalStringKey(const std::string& key) { localStringKey_ = key; }

  protected:
    MultiLangLabelTTF() = default;

  private:
    void bind(const std::string& key, float fontSize, const eng::Size& dimensions, eng::TextHAlignment hAlign,
              eng::TextVAlignment vAlign);
    std::string localStringKey_;
};
