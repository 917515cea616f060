#pragma once
// Remembers the top bar on the stage so that coin flights can aim at its gold icon.
#include "core/Ref.h"
#include "core/Types.h"

class TopBarLayerClass;

class TopBarManagerClass : public eng::Ref {
  public:
    /// The one manager, created on first use; never null.
    static TopBarManagerClass* getInstance();
    virtual ~TopBarManagerClass() override = default;
    /// The most recently entered non-template bar (not owned) or null; a bar clears itself here
    /// when it is destroyed, so this never answers a gone bar.
    virtual TopBarLayerClass* getTopBarLayer() const { return bar_; }
    virtual void setTopBarLayer(TopBarLayerClass* bar) { bar_ = bar; }
    /// World position of the centre of the current bar's gold icon; (0, 0) without bar or icon.
    eng::Vec2 getGoldIconGlobalPos_fuc() const;
    /// Always (0, 0).
    eng::Vec2 getPsIconGlobalPos_fuc() const { return eng::Vec2(); }

  private:
    TopBarManagerClass() = default;
    TopBarLayerClass* bar_ = nullptr;
};
