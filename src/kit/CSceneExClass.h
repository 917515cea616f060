#pragma once
// The base of every full-screen scene of the game: Back/Menu key handling, an optional
// background colour layer, optional whole-scene touch listeners, and an active flag that is
// true while the scene is on the stage.
#include <string>
#include <vector>

#include "core/EventDispatcher.h"
#include "core/Scene.h"

namespace eng {
class LayerColor;
}

class CSceneExClass : public eng::Scene {
  public:
    /// A new autoreleased base scene (visible size); nullptr never.
    static CSceneExClass* create();

    ~CSceneExClass() override;

    /// Entering the stage: sets the active flag and installs the keyboard listener (and the
    /// touch listeners its switches ask for). Subclasses chain to it.
    void onEnter() override;
    /// Leaving the stage: removes and forgets every listener it installed, clears the active
    /// flag. Subclasses chain to it.
    void onExit() override;

    /// Key pressed: nothing in the base.
    virtual void onKeyPressed(eng::KeyCode key, eng::Event* event);
    /// Key released: Back calls onkeyBack(), Menu calls onKeyMenu(); other keys are ignored.
    /// The screens and dialogs on the scene with a Back handler (kit/tukBackKeyHandler.h) are
    /// asked first, topmost first; this runs only for a Back that none of them took.
    virtual void onKeyReleased(eng::KeyCode key, eng::Event* event);
    /// Whole-scene touch (installed only with the scene touch switch); the base claims nothing.
    virtual bool TouchBegin(eng::Touch* touch, eng::Event* event);
    virtual void TouchMoved(eng::Touch* touch, eng::Event* event);
    virtual void TouchEnded(eng::Touch* touch, eng::Event* event);
    /// Bottom-most touch catcher (installed only with the top touch switch); claims nothing.
    virtual bool top_touchBegin(eng::Touch* touch, eng::Event* event);
    virtual void top_touchMoved(eng::Touch* touch, eng::Event* event);
    virtual void top_touchEnded(eng::Touch* touch, eng::Event* event);
    /// Builds the scene's view; nothing in the base.
    virtual void initUI();
    /// Names of the resources the scene owns (owned by the scene).
    virtual const std::vector<std::string>& getResources() const;
    /// Ends the application through the Director.
    virtual void end();
    /// True between entering and leaving the stage.
    virtual bool getIsActive() const;
    virtual void setIsActive(bool active);
    /// Back (Escape) key released and taken by no screen or dialog on the scene; nothing in the
    /// base.
    virtual void onkeyBack();
    /// Menu key released; nothing in the base.
    virtual void onKeyMenu();

    /// Class-wide: when true, every scene constructed afterwards gets a white colour layer.
    static void setEnableBgColor_fuc(bool enable);
    static bool isEnableBgColor_fuc();
    /// Sets the RGB of the background colour layer, or creates it with colour c at z -2.
    void setSceneBgColor_fuc(const eng::Color4B& c);
    /// Removes the background colour layer, if any.
    void removeBgColor_fuc();
    /// The background colour layer or nullptr (owned by the scene).
    eng::LayerColor* getBgColorLayer() const { return m_bgColorLayer; }

  protected:
    CSceneExClass();

    bool m_isSceneTouch = false;  ///< install the whole-scene touch listener on entering the stage
    bool m_isTopTouch = false;    ///< install the bottom-most touch catcher on entering the stage
    std::vector<std::string> m_resources;

  private:
    void removeListeners();

    eng::LayerColor* m_bgColorLayer = nullptr;
    eng::EventListenerKeyboard* m_keyboardListener = nullptr;
    eng::EventListenerTouchOneByOne* m_sceneTouchListener = nullptr;
    eng::EventListenerTouchOneByOne* m_topTouchListener = nullptr;
    eng::Node* m_topTouchNode = nullptr;
    bool m_isActive = false;

    static bool m_isEnableBgColor_n;
};
