#pragma once
// The settings screen over the home scene. Placeholder shape: the full screen replaces it.
#include <functional>

#include "core/Layer.h"

class SettingLayerClass : public eng::Layer {
  public:
    using Callback = std::function<void(eng::Node*)>;
    /// A new autoreleased screen; never null.
    static SettingLayerClass* create();
    void setBackCallback_fuc(Callback fn) { back_ = std::move(fn); }
    void setLanguageCallback_fuc(Callback fn) { language_ = std::move(fn); }

  protected:
    SettingLayerClass() = default;

  private:
    Callback back_;
    Callback language_;
};
