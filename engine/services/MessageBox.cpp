#include "services/MessageBox.h"

#include <mutex>

#include "core/Log.h"

namespace eng {
namespace {
std::mutex& historyMutex() {
    static std::mutex m;
    return m;
}
std::vector<MessageBoxEntry>& history() {
    static std::vector<MessageBoxEntry> h;
    return h;
}
}  // namespace

void MessageBox(const std::string& text, const std::string& title) {
    // Never modal: the frame loop keeps running; a window build may draw a notice from the history.
    ENG_LOGW("MessageBox [%s]: %s", title.c_str(), text.c_str());
    std::lock_guard<std::mutex> lock(historyMutex());
    history().push_back({text, title});
}

const std::vector<MessageBoxEntry>& messageBoxHistory() { return history(); }

void clearMessageBoxHistory() {
    std::lock_guard<std::mutex> lock(historyMutex());
    history().clear();
}

}  // namespace eng
