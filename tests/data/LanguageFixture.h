#pragma once
// Language files for localisation tests: a scratch asset root with texts per folder, a fresh
// settings store in a scratch writable directory, and the text map emptied.
#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "core/AutoreleasePool.h"
#include "data/CStrinCfgClass.h"
#include "data/DataTestDir.h"
#include "data/DeviceLanguage.h"
#include "services/FileUtils.h"
#include "services/UserDefault.h"

namespace datatest {

class LanguageFixture {
  public:
    LanguageFixture() {
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->setWritablePath(dir_.path() + "writable/");
        files->setSearchPaths({dir_.path() + "assets/"});
        eng::UserDefault::destroyInstance();
        CStrinCfgClass::getInstance()->clear_fuc();
        setDeviceLanguageProvider_fuc([] { return 0; });
    }
    ~LanguageFixture() {
        setDeviceLanguageProvider_fuc(nullptr);
        CStrinCfgClass::getInstance()->clear_fuc();
        eng::UserDefault::destroyInstance();
        eng::FileUtils::getInstance()->setSearchPaths({});
        eng::AutoreleasePool::drain();
    }

    /// Writes an asset file (path relative to the asset root).
    void asset(const std::string& relative, const std::string& bytes) const {
        dir_.write("assets/" + relative, bytes);
    }

    /// Writes "language/<folder>/strMap.xml" with the given item elements.
    void texts(const std::string& folder, const std::string& items) const {
        asset("language/" + folder + "/strMap.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<string>\n" + items + "</string>\n");
    }

    /// Writes "language/<folder>/multilanguage.plist" and a width x 1 picture holding the frames
    /// "title.png" (the whole picture) and extraFrame (one pixel).
    void atlas(const std::string& folder, int width, const std::string& extraFrame) const {
        const std::string base = "language/" + folder + "/multilanguage";
        auto frame = [](const std::string& name, int w) {
            return "<key>" + name + "</key><dict><key>frame</key><string>{{0,0},{" + std::to_string(w) +
                   ",1}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                   "<key>sourceSize</key><string>{" +
                   std::to_string(w) + ",1}</string></dict>";
        };
        asset(base + ".plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
              "version=\"1.0\"><dict><key>frames</key><dict>" +
                  frame("title.png", width) + frame(extraFrame, 1) +
                  "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                  "<key>textureFileName</key><string>multilanguage.png</string></dict></dict></plist>\n");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, 1, 32, SDL_PIXELFORMAT_RGBA32);
        IMG_SavePNG(s, (dir_.path() + "assets/" + base + ".png").c_str());
        SDL_FreeSurface(s);
    }

    const DataTestDir& dir() const { return dir_; }

  private:
    DataTestDir dir_;
};

}  // namespace datatest
