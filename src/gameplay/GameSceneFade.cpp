/*
 * Fades whole node trees by giving each node its own action, parent first and then its children
 * recursively. Both public fades share one helper that tags its actions, so a later fade replaces
 * an earlier one, even one still waiting out its delay. Children added after the call take no
 * part.
 */
#include "gameplay/GameSceneFade.h"

#include "core/ActionInterval.h"
#include "core/Node.h"
#include "kit/tukUIProgressBarClass.h"
#include "render/ProgressTimer.h"

namespace gamescene {

namespace {
constexpr int kFadeTag = 0x5ade;

void fadeTreeAfter(eng::Node* node, uint8_t opacity, float delay, float seconds) {
    // Only actions with this tag stop, so moves and scales on the node keep running.
    node->stopAllActionsByTag(kFadeTag);
    eng::Action* fade = delay > 0.0f
                            ? static_cast<eng::Action*>(eng::Sequence::create(
                                  {eng::DelayTime::create(delay), eng::FadeTo::create(seconds, opacity)}))
                            : static_cast<eng::Action*>(eng::FadeTo::create(seconds, opacity));
    fade->setTag(kFadeTag);
    node->runAction(fade);
    for (eng::Node* child : node->getChildren()) fadeTreeAfter(child, opacity, delay, seconds);
}

void setTreeOpacity(eng::Node* node, uint8_t opacity) {
    node->setOpacity(opacity);
    for (eng::Node* child : node->getChildren()) setTreeOpacity(child, opacity);
}
}  // namespace

void fadeTree(eng::Node* node, uint8_t opacity, float seconds) {
    if (node != nullptr) fadeTreeAfter(node, opacity, 0.0f, seconds);
}

void fadeInLikeHud(eng::Node* node) {
    if (node == nullptr) return;
    // Has to come before the fade, which does not change the opacity during its delay.
    setTreeOpacity(node, 0);
    fadeTreeAfter(node, 255, 0.35f, 0.3f);
}

float barWidth(const tukUIProgressBarClass* bar) {
    if (bar == nullptr || bar->getBarTimer() == nullptr) return 0.0f;
    return bar->getBarTimer()->getContentSize().width;
}

}  // namespace gamescene
