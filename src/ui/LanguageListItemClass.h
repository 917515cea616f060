#pragma once
// One row of the language list: the language's own name on a plate with a radio mark; the plate
// and the mark are the highlighted ones for the current language. Tapping a row of another
// language switches the game to it (MultiLanguageManagerClass::changeLanguage_fuc, saved under
// "game_lang" and announced with "notify_language", on which every row redraws itself).
//
// The row does not swallow touches, so the list it sits in scrolls: a touch that leaves the row
// or moves more than kTapSlop points vertically is no tap. Inside a clipping list, only the part
// of the row shown in the list's window takes touches. Main thread only.
#include <string>

#include "core/Types.h"
#include "render/Sprite.h"

namespace eng {
class Event;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace eng
class MySelfLabelTTF;

class LanguageListItemClass : public eng::Sprite {
  public:
    /// Vertical movement (points) up to which a touch on a row is still a tap.
    static constexpr float kTapSlop = 5.0f;

    /// An autoreleased row for a language number and its display name; never null (a missing
    /// plate picture gives an empty row).
    static LanguageListItemClass* create(int languageType, const std::string& displayName);
    ~LanguageListItemClass() override;

    /// Shows another language in this row (a recycled list cell).
    void updateView_fuc(int languageType, const std::string& displayName);

    int getLanguageType() const { return languageType_; }
    void setLanguageType(int type) { languageType_ = type; }
    const std::string& getLanguageDisplayName() const { return displayName_; }
    void setLanguageDisplayName(const std::string& name) { displayName_ = name; }
    /// Kept for owners; no rule reads it.
    bool getIsSelected() const { return selected_; }
    void setIsSelected(bool selected) { selected_ = selected; }
    /// The radio mark (a child; not retained for the caller).
    eng::Sprite* getRadio() const { return radio_; }
    MySelfLabelTTF* getNameLabel() const { return nameLabel_; }

    void onEnter() override;
    void onExit() override;

  protected:
    LanguageListItemClass() = default;

  private:
    // Chooses the plate and the mark for the current language and puts the name in place.
    void refresh();
    bool insideRow(const eng::Vec2& world) const;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    int languageType_ = 0;
    std::string displayName_;
    MySelfLabelTTF* nameLabel_ = nullptr;
    eng::Sprite* radio_ = nullptr;
    bool touchCancelled_ = false;
    eng::Vec2 beginPoint_;
    bool selected_ = false;
    eng::EventListenerTouchOneByOne* listener_ = nullptr;
};
