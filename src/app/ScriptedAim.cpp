/*
 * Turns the board's current state into one finger movement for a scripted player. It searches the
 * running scene for the board, picks a target in world space, measures the gap to the crosshair
 * there and divides it by the player's sensitivity factor. Nothing is kept between calls, so each
 * answer depends on the scene as it stands.
 */
#include "app/ScriptedAim.h"

#include <cmath>

#include "core/Director.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "gameplay/BlockNodeClass.h"
#include "gameplay/BlockRowClass.h"
#include "gameplay/BlocksLayerClass.h"
#include "render/Sprite.h"
#include "state/GameDataClass.h"

namespace {

// Depth-first search: the first board met wins, and a null node ends its branch.
BlocksLayerClass* findBoard(eng::Node* node) {
    if (node == nullptr) return nullptr;
    if (auto* board = dynamic_cast<BlocksLayerClass*>(node)) return board;
    for (eng::Node* child : node->getChildren()) {
        if (BlocksLayerClass* board = findBoard(child)) return board;
    }
    return nullptr;
}

// World x of a node's centre.
float centreX(eng::Node* node) {
    const eng::Size s = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2)).x;
}

bool targetX(const BlocksLayerClass* board, float* x) {
    BlockRowClass* row = board->getNextBlockForPlay_fuc(false);
    if (row != nullptr && row->firstTile() != nullptr) {
        if (eng::Node* head = row->firstTile()->getChildByTag(BlockNodeClass::kHeadTag)) {
            *x = centreX(head);
            return true;
        }
    }
    // The end-of-song shower: the coin that reaches the line first.
    eng::Sprite* lowest = nullptr;
    float lowestY = 0.0f;
    for (eng::Sprite* coin : board->getRewardCoins()) {
        if (coin == nullptr || !coin->isVisible()) continue;
        const float y = coin->convertToWorldSpace(eng::Vec2::ZERO).y;
        // A coin below the crosshair line has already passed it, so it is no target.
        if (y < board->getCrosshairLine()) continue;
        if (lowest == nullptr || y < lowestY) {
            lowest = coin;
            lowestY = y;
        }
    }
    if (lowest == nullptr) return false;
    *x = centreX(lowest);
    return true;
}

}  // namespace

float scriptedAimDelta_fuc() {
    BlocksLayerClass* board = findBoard(eng::Director::getInstance()->getRunningScene());
    if (board == nullptr || board->getCrosshair() == nullptr) return 0.0f;
    float x = 0.0f;
    if (!targetX(board, &x)) return 0.0f;
    GameDataClass* data = GameDataClass::getInstance();
    const float k = data->getMovePosSc_fuc(data->getSensitivityNum_fuc());
    // Written as a negation so that NaN is refused along with zero and negative values before the
    // division.
    if (!(k > 0.0f)) return 0.0f;
    eng::Sprite* sight = board->getCrosshair();
    const float crosshair = sight->getParent() != nullptr
                                ? sight->getParent()->convertToWorldSpace(sight->getPosition()).x
                                : sight->getPositionX();
    // Dividing by k undoes the sensitivity: a target at 400, a crosshair at 360 and k = 2 give a
    // finger move of 20.
    const float dx = (x - crosshair) / k;
    return std::fabs(dx) < 1e-3f ? 0.0f : dx;
}
