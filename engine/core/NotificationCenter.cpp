/*
 * Keeps observers as shared records in one vector, searched linearly by target and name. Removal
 * clears a record's alive flag before erasing it, while posting walks its own list of shared
 * pointers and tests that flag before each call, so callbacks may add or remove observers
 * mid-post. Nothing here locks, so calls from several threads would race.
 */
#include "core/NotificationCenter.h"

#include <algorithm>

#include "core/SmallBlockPool.h"

namespace eng {

NotificationCenter* NotificationCenter::getInstance() {
    // Never deleted, so destructors running at process exit can still unregister.
    static NotificationCenter* instance = new NotificationCenter();
    return instance;
}

void NotificationCenter::addObserver(void* target, std::function<void(Ref*)> fn, const std::string& name) {
    // Re-adding a pair moves it to the back: with A, B registered, adding A again gives B, A.
    removeObserver(target, name);
    observers_.push_back(std::make_shared<Observer>(Observer{target, name, std::move(fn), true}));
}

void NotificationCenter::removeObserver(void* target, const std::string& name) {
    // Flag first: a post in progress holds its own list and checks the flag.
    auto gone = [&](const std::shared_ptr<Observer>& o) {
        if (o->target != target || o->name != name) return false;
        o->alive = false;
        return true;
    };
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), gone), observers_.end());
}

void NotificationCenter::removeAllObservers(void* target) {
    auto gone = [&](const std::shared_ptr<Observer>& o) {
        if (o->target != target) return false;
        o->alive = false;
        return true;
    };
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), gone), observers_.end());
}

void NotificationCenter::removeEveryObserver() {
    // Clearing the vector alone would not stop a running post, whose list still owns the records.
    for (auto& o : observers_) o->alive = false;
    observers_.clear();
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    PoolVector<std::shared_ptr<Observer>> calls;  // pooled: coins post one per landing
    for (const auto& o : observers_)
        if (o->name == name) calls.push_back(o);
    for (const auto& o : calls) {
        // The shared pointer keeps the function alive even if it removes itself while running.
        if (o->alive) o->fn(object);
    }
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<size_t>(
        std::count_if(observers_.begin(), observers_.end(),
                      [&](const std::shared_ptr<Observer>& o) { return o->name == name; }));
}

}  // namespace eng
