#pragma once
// The language list screen. Placeholder shape: the full screen replaces it.
#include <functional>

#include "core/Layer.h"

class LanguageSetSceneClass : public eng::Layer {
  public:
    using Callback = std::function<void(eng::Node*)>;
    /// A new autoreleased screen; never null.
    static LanguageSetSceneClass* create();
    void setBackCallback_fuc(Callback fn) { back_ = std::move(fn); }

  protected:
    LanguageSetSceneClass() = default;

  private:
    Callback back_;
};
