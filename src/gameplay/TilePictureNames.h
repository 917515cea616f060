#pragma once
// The picture names of a tile's four colour sets. A tile is made for every row and its effect
// pictures are swapped in while it scrolls, so each name is formatted once and kept instead of
// being built again per tile. Main thread only.
#include <string>

class TilePictureNames {
  public:
    /// The names for colour set `colour` (1..4), valid for the whole run. Another colour gets its
    /// name formatted anew, valid until the next call that formats one.
    /// Short tile and long tile head: "gameSc/1_yx_pic_%d.png".
    static const std::string& head(int colour);
    /// Long tile body segment: "gameSc/yx_pic_%d_1.png".
    static const std::string& body(int colour);
    /// Long tile end cap (also the streak of a sped-up tile): "gameSc/yx_pic_%d_2.png".
    static const std::string& cap(int colour);
    /// Long tile overlay on the head: "gameSc/yx_pic_%d_3.png".
    static const std::string& overlay(int colour);
    /// Head of a moving tile: "gameSc/bMove%d.png".
    static const std::string& moving(int colour);
    /// Head of a sped-up tile: "gameSc/bSpeed%d.png".
    static const std::string& spedUp(int colour);
};
