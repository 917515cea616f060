#pragma once
// The full-screen song download progress screen. Placeholder shape: the full screen replaces it.
#include <functional>
#include <string>

#include "core/Layer.h"

class DownLoadLayerClass : public eng::Layer {
  public:
    using Callback = std::function<void(DownLoadLayerClass*)>;
    /// A new autoreleased screen; never null.
    static DownLoadLayerClass* create();
    const std::string& getSongStr() const { return song_; }
    void setSongStr(const std::string& name) { song_ = name; }
    int getSongID() const { return id_; }
    void setSongID(int id) { id_ = id; }
    void setFinishCallback_fuc(Callback fn) { finish_ = std::move(fn); }

  protected:
    DownLoadLayerClass() = default;

  private:
    std::string song_;
    int id_ = -1;
    Callback finish_;
};
