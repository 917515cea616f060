#pragma once
// The event handed to listeners along with a touch or a key.
namespace eng {

class Node;

class Event {
  public:
    enum class Type { TOUCH, KEYBOARD };
    explicit Event(Type type) : type_(type) {}

    Type getType() const { return type_; }
    /// The node of the listener being called (nullptr for fixed-priority listeners).
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* n) { currentTarget_ = n; }
    /// No further listener gets this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

  private:
    Type type_;
    Node* currentTarget_ = nullptr;
    bool stopped_ = false;
};

}  // namespace eng
