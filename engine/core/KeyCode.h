#pragma once
// Keys the engine reports. KEY_BACK is the phone's back key (Escape on the desktop).
namespace eng {

enum class KeyCode {
    KEY_NONE,
    KEY_BACK,
    KEY_MENU,
    KEY_ENTER,
    KEY_SPACE,
    KEY_LEFT_ARROW,
    KEY_RIGHT_ARROW,
    KEY_UP_ARROW,
    KEY_DOWN_ARROW,
};

}  // namespace eng
