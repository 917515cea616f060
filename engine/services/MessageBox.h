#pragma once
// Message box: logged and recorded; never blocks the frame loop.
#include <string>
#include <vector>

namespace eng {

struct MessageBoxEntry {
    std::string text;
    std::string title;
};

/// Shows (desktop: logs and, with a window, draws a notice) and records a message.
void MessageBox(const std::string& text, const std::string& title);
/// Every message shown so far, oldest first (tests read it).
const std::vector<MessageBoxEntry>& messageBoxHistory();
void clearMessageBoxHistory();

}  // namespace eng
