/*
 * Empties five shared stores of the drawing layer in one pass, each through its own singleton or
 * static call, so a further cache is purged only once it is added here.
 */
#include "render/RenderCaches.h"

#include "render/ArmatureDataManager.h"
#include "render/FontCache.h"
#include "render/ParticleSystemQuad.h"
#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"

namespace eng {

void purgeRenderCaches() {
    SpriteFrameCache::getInstance()->removeSpriteFrames();  // frames hold textures: drop them first
    TextureCache::getInstance()->removeAllTextures();
    FontCache::getInstance()->clear();
    ArmatureDataManager::getInstance()->clear();
    ParticleSystemQuad::purgeDefinitions();
}

}  // namespace eng
