#pragma once
// Named notifications on the main thread: observers by (target, name), posted with an
// optional object. Observers may be added and removed while a notification is posted: a
// removed observer is not called any more, one added during a post starts with the next post.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Ref;

class NotificationCenter {
  public:
    /// The one centre (created on first use, lives for the process).
    static NotificationCenter* getInstance();

    /// Calls fn(object) whenever name is posted. A (target, name) pair already observed is
    /// replaced by the new function.
    void addObserver(void* target, std::function<void(Ref* object)> fn, const std::string& name);
    void removeObserver(void* target, const std::string& name);
    void removeAllObservers(void* target);
    /// Removes every observer (tests, Director::reset).
    void removeEveryObserver();
    /// Calls the observers of name, in the order they were added; object is not retained.
    void postNotification(const std::string& name, Ref* object = nullptr);
    /// Number of observers of name.
    size_t observerCount(const std::string& name) const;

  private:
    NotificationCenter() = default;
    struct Observer {
        void* target;
        std::string name;
        std::function<void(Ref*)> fn;
        bool alive = true;
    };
    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace eng
