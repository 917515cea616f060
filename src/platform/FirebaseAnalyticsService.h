#pragma once
// Analytics events through the Java analytics library; a missing method sends nothing.
#include <string>

#include "core/Ref.h"

class FirebaseAnalyticsService : public eng::Ref {
  public:
    /// The one service, created on first use and never freed.
    static FirebaseAnalyticsService* getInstance();

    /// Sends the event `name` (UTF-8; any character allowed).
    void trackEvent(const std::string& name);
    /// Sends an event with two more strings, in order.
    void trackEvent2(const std::string& a, const std::string& b, const std::string& c);
    /// Reports the player's level.
    void trackLevelUp(int level);

    const std::string& getClassPath() const { return classPath_; }

  private:
    FirebaseAnalyticsService();
    std::string classPath_;
};

/// The one call through which the game sends an analytics event.
void track_firebase_event(const std::string& name);
