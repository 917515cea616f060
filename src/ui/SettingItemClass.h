#pragma once
// One row of the settings screen: a button on the row plate "sorvak/language/shezhi_di.png" with
// an icon left of the plate, a title (a picture or a text label) and, for rows that open another
// screen, an arrow. It does not swallow touches, so a vertical drag that starts on it moves the
// list it sits in (the press gives up after 10 points). Main thread only.
#include <string>

#include "core/Types.h"
#include "kit/MySprite.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

class SettingItemClass : public MySprite {
  public:
    /// The row plate every settings row is drawn on.
    static constexpr const char* kRowPicture = "sorvak/language/shezhi_di.png";

    /// A row with a picture title (coloured (177, 255, 236)); an empty callback makes a row that
    /// does nothing when tapped. Null when the row plate cannot be loaded. Autoreleased.
    static SettingItemClass* create(const std::string& icon, ClickCallback callback, eng::Sprite* titlePicture,
                                    bool hasArrow, const eng::Color3B& arrowColour);
    /// The same with a text title (white at opacity 200, whatever colour the label had).
    static SettingItemClass* create(const std::string& icon, ClickCallback callback, eng::Label* titleLabel,
                                    bool hasArrow, const eng::Color3B& arrowColour);

    // ---- Slot-ordered operations -------------------------------------------------------------
    /// The icon (a child of the row; not retained for the caller).
    virtual eng::Sprite* getIcon() const { return icon_; }
    virtual void setIcon(eng::Sprite* icon) { icon_ = icon; }
    virtual eng::Sprite* getTitle() const { return title_; }
    virtual void setTitle(eng::Sprite* title) { title_ = title; }
    virtual eng::Label* getTitleTTF() const { return titleTTF_; }
    virtual void setTitleTTF(eng::Label* label) { titleTTF_ = label; }
    virtual bool getHasArraw() const { return hasArraw_; }
    virtual void setHasArraw(bool has) { hasArraw_ = has; }
    virtual const eng::Color3B& getArrawColor() const { return arrawColor_; }
    virtual void setArrawColor(const eng::Color3B& colour) { arrawColor_ = colour; }

  protected:
    SettingItemClass() = default;

  private:
    static SettingItemClass* make(const std::string& icon, ClickCallback callback, bool hasArrow,
                                  const eng::Color3B& arrowColour);
    void layOut();

    eng::Color3B arrawColor_ = eng::Color3B::WHITE;
    eng::Sprite* icon_ = nullptr;
    eng::Sprite* title_ = nullptr;
    eng::Label* titleTTF_ = nullptr;
    bool hasArraw_ = false;
};
