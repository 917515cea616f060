#pragma once
// The rating dialog: one to five stars, the store page for a good rating, thanks otherwise.
// Placeholder shape: the full dialog replaces it.
#include <functional>

#include "core/Layer.h"

class EvaluationDialog : public eng::Layer {
  public:
    using Callback = std::function<void(eng::Node*)>;
    /// A new autoreleased dialog; never null.
    static EvaluationDialog* create();
    void setFinishCallback(Callback fn) { finish_ = std::move(fn); }
    const Callback& getFinishCallback() const { return finish_; }

  protected:
    EvaluationDialog() = default;

  private:
    Callback finish_;
};
