/*
 * Writes the world, or the subtree of one node, as JSON text by streaming it through a rapidjson
 * writer into a string buffer. dumpWorldJson lays out the outer object and dumpNodeJson a lone
 * node; both leave the nodes to writeNode, which calls itself for the children, so a node has the
 * same form in either. Members appear in the order of the calls, and each Key must be followed by
 * exactly one value or the JSON breaks.
 */
#include "testing/SceneDump.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/Director.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "render/Label.h"
#include "render/LabelAtlas.h"
#include "render/ProgressTimer.h"
#include "render/Sprite.h"
#include "render/Texture2D.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"

namespace eng::testing {

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// A picture's name as the game asked for it: relative to the asset root when it lies there.
std::string pictureName(const Sprite* sprite) {
    const Texture2D* texture = sprite->getTexture();
    if (texture == nullptr) return "";
    const std::string& path = texture->getPath();
    const std::string& root = FileUtils::getInstance()->getAssetRoot();
    // With the root "/data/assets", the path "/data/assets/ui/play.png" becomes "ui/play.png". The
    // slash is removed separately because the root may or may not end in one.
    if (!root.empty() && path.compare(0, root.size(), root) == 0) {
        std::string rest = path.substr(root.size());
        if (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
        return rest;
    }
    return path;
}

// node must not be null; the callers test for that first. The recursion goes as deep as the tree.
void writeNode(JsonWriter& w, const Node* node) {
    w.StartObject();
    w.Key("class");
    w.String(nodeClassName(node));
    w.Key("name");
    w.String(node->getName());
    w.Key("tag");
    w.Int(node->getTag());
    w.Key("z");
    w.Int(node->getLocalZOrder());
    // The anchor's place in the parent, carried to the scene's space.
    const Vec2 world = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                                         : node->getPosition();
    w.Key("x");
    w.Double(world.x);
    w.Key("y");
    w.Double(world.y);
    w.Key("width");
    w.Double(node->getContentSize().width);
    w.Key("height");
    w.Double(node->getContentSize().height);
    // Scale and rotation are written as the node's getters give them, not combined here with those
    // of its parents, unlike x and y.
    w.Key("scaleX");
    w.Double(node->getScaleX());
    w.Key("scaleY");
    w.Double(node->getScaleY());
    w.Key("rotation");
    w.Double(node->getRotation());
    w.Key("visible");
    w.Bool(node->isVisible());
    w.Key("opacity");
    w.Int(node->getOpacity());
    // A sprite without a texture gets an empty "picture", while a progress timer without a sprite
    // gets no "picture" key.
    if (const auto* sprite = dynamic_cast<const Sprite*>(node)) {
        w.Key("picture");
        w.String(pictureName(sprite));
    } else if (const auto* bar = dynamic_cast<const ProgressTimer*>(node)) {
        if (bar->getSprite() != nullptr) {
            w.Key("picture");
            w.String(pictureName(bar->getSprite()));
        }
        w.Key("percentage");
        w.Double(bar->getPercentage());
    }
    // A separate if and not one more else, so a type that is both a sprite and a label would get
    // its picture and its text.
    if (const auto* label = dynamic_cast<const Label*>(node)) {
        w.Key("text");
        w.String(label->getString());
    } else if (const auto* atlas = dynamic_cast<const LabelAtlas*>(node)) {
        w.Key("text");
        w.String(atlas->getString());
    }
    w.Key("children");
    w.StartArray();
    for (const Node* child : node->getChildren()) writeNode(w, child);
    w.EndArray();
    w.EndObject();
}

}  // namespace

// typeid gives the type of the actual object because Node is polymorphic; through a null pointer
// it would throw, hence the early return.
std::string nodeClassName(const Node* node) {
    if (node == nullptr) return "";
    // The most-derived type names game classes too, which a list of engine classes could not.
    const char* mangled = typeid(*node).name();
    int status = 0;
    // __cxa_demangle returns memory from malloc, so the deleter has to be std::free and not
    // delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Drops the five characters of the engine's prefix: "eng::Sprite" becomes "Sprite". A name in
    // another namespace keeps its qualifier.
    if (name.rfind("eng::", 0) == 0) name.erase(0, 5);
    return name;
}

std::string dumpNodeJson(const Node* node) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    if (node == nullptr) {
        w.Null();
    } else {
        writeNode(w, node);
    }
    return buffer.GetString();
}

std::string dumpWorldJson() {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    auto* director = Director::getInstance();
    w.StartObject();
    w.Key("frames");
    w.Uint64(director->getTotalFrames());
    w.Key("scene");
    if (const Scene* scene = director->getRunningScene()) {
        writeNode(w, scene);
    } else {
        w.Null();
    }
    // Without a notification node the key is left out, whereas a missing scene is written as null,
    // so a reader has to test for "overlay" first.
    if (const Node* overlay = director->getNotificationNode()) {
        w.Key("overlay");
        writeNode(w, overlay);
    }
    auto pairs = [&w](const char* name, const std::vector<std::pair<std::string, std::string>>& values) {
        w.Key(name);
        w.StartObject();
        for (const auto& [key, value] : values) {
            // Passing the length writes the key in full even if it contains a zero character.
            w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
            w.String(value);
        }
        w.EndObject();
    };
    UserDefault* store = UserDefault::getInstance();
    pairs("settings", store->allValues());
    // A key changed since the last save can appear twice: the file's value under "settings" and
    // the waiting one here.
    if (store->hasUnsavedValues()) pairs("unsaved", store->unsavedValues());
    w.EndObject();
    return buffer.GetString();
}

}  // namespace eng::testing
