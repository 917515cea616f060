// libFuzzer target for property-list text (sprite sheets, particle definitions): the plist
// reader, then the sprite-sheet reading of whatever dictionary it gives. A damaged file must be
// refused or read in part, never crash, and every frame it adds must lie inside its texture.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/AutoreleasePool.h"
#include "core/Value.h"
#include "render/PlistParser.h"
#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture2D.h"

namespace {

eng::Texture2D* sheetTexture() {
    static eng::Texture2D* texture = [] {
        eng::Texture2D* t =
            eng::Texture2D::createWithSurface(SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32));
        t->retain();
        return t;
    }();
    return texture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::scratchDir();
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::Value top;
    if (!eng::PlistParser::parse(text, top, "fuzz.plist")) {
        fuzz::check(top.isNull());
        return 0;
    }
    if (top.getType() == eng::Value::Type::MAP) {
        eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
        const int added = cache->addSpriteFramesWithDictionary(top.asValueMap(), sheetTexture(), "fuzz.plist");
        fuzz::check(added >= 0 && static_cast<std::size_t>(added) <= cache->getSpriteFrameCount());
        const eng::ValueMap& dict = top.asValueMap();
        if (auto frames = dict.find("frames"); frames != dict.end()) {
            for (const auto& entry : frames->second.asValueMap()) {
                const eng::SpriteFrame* frame = cache->getSpriteFrameByName(entry.first);
                if (frame == nullptr) continue;
                const eng::Rect& r = frame->getRect();
                const float w = frame->isRotated() ? r.size.height : r.size.width;
                const float h = frame->isRotated() ? r.size.width : r.size.height;
                fuzz::check(r.origin.x >= 0 && r.origin.y >= 0 && w > 0 && h > 0);
                fuzz::check(r.origin.x + w <= 64 && r.origin.y + h <= 32);
            }
        }
        cache->removeSpriteFrames();
    }
    eng::AutoreleasePool::drain();
    return 0;
}
