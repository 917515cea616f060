// The shared services of the game-state object: the rewarded-video overlay, the downloadable-song
// queries, the banner switch, the button highlight and the text splitter.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "kit/MySprite.h"
#include "kit/tukBackKeyHandler.h"
#include "kit/tukUIKit.h"
#include "platform/CPlatformDelegateClass.h"
#include "platform/VideoAdsHandler.h"
#include "render/Armature.h"
#include "render/ArmatureAnimation.h"
#include "render/ArmatureDataManager.h"
#include "services/AudioEngine.h"
#include "services/FileUtils.h"
#include "songs/SongAudioCheck.h"
#include "state/GameDataClass.h"

namespace {
// Shared by addVideoMc_fuc, which names the overlay, and removeVideoMc_fuc, which finds it again
// by this name.
constexpr const char* kOverlayName = "mVideoMcSp";
constexpr const char* kOverlayPicture = "mask9.png";
constexpr int kOverlayZ = 9999;
// The overlay never blocks the screen for longer than this, even when no result ever comes.
constexpr float kOverlaySeconds = 10.0f;
constexpr int kNoResult = -1;

std::string songFileName(int id) { return std::to_string(id) + ".mp3"; }
}  // namespace

void GameDataClass::showVideo_fuc(const std::string& placement) {
    // The old result goes before the request is made: a 3 or 4 left by an earlier video would
    // otherwise read as the answer to this one, and clearing it afterwards could wipe an outcome
    // that had already arrived.
    setVideoCallbackNum_fuc(kNoResult);
    VideoAdsHandler::getInstance()->showVideo_fuc(nullptr, nullptr, placement, "");
}

bool GameDataClass::addVideoMc_fuc() {
    if (!getIsVideoMcArmed()) return false;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        ENG_LOGW("video overlay: no running scene");
        return false;
    }
    setIsVideoMcArmed(false);
    const eng::Size window = eng::Director::getInstance()->getVisibleSize();
    auto onTouch = [this](MySprite* sender) { onVideoMc_fuc(sender); };
    MySprite* overlay = MySprite::create(kOverlayPicture, onTouch, kClickEffectNone);
    if (overlay != nullptr && overlay->getContentSize().width > 0.0f &&
        overlay->getContentSize().height > 0.0f) {
        overlay->setScaleX(window.width / overlay->getContentSize().width);
        overlay->setScaleY(window.height / overlay->getContentSize().height);
    } else {
        // Without its picture the overlay must still cover the window and swallow every touch.
        ENG_LOGW("video overlay: \"%s\" missing, using an empty overlay", kOverlayPicture);
        overlay = MySprite::createEmpty(window, onTouch, kClickEffectNone);
    }
    overlay->setPosition(eng::Vec2(window.width * 0.5f, window.height * 0.5f));
    overlay->setName(kOverlayName);
    overlay->setOpacity(0);
    scene->addChild(overlay, kOverlayZ);
    // Back takes the overlay away early, as its time-out does; the video's result is still polled.
    tuk_AddBackKeyHandler_fuc(overlay, [this, overlay]() {
        setIsVideoMcArmed(true);
        overlay->removeFromParent();
        return true;
    });
    overlay->runAction(eng::Sequence::create({eng::DelayTime::create(kOverlaySeconds),
                                              eng::CallFunc::create([this]() { setIsVideoMcArmed(true); }),
                                              eng::RemoveSelf::create()}));
    return true;
}

void GameDataClass::removeVideoMc_fuc() {
    // Runs the same whether or not an overlay is up. Because the result is reset as well, a caller
    // has to read the video outcome before calling this.
    setIsVideoMcArmed(true);
    setVideoCallbackNum_fuc(kNoResult);
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene())
        scene->removeChildByName(kOverlayName);
}

void GameDataClass::onVideoMc_fuc(eng::Node* /*sender*/) {}

bool GameDataClass::getSongIdIsDownLoadingList_fuc(int id) const {
    const std::vector<int>& ids = getDownloadSongIds_fuc();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool GameDataClass::isHaveFileData_fuc(const std::string& fileName, bool preload) {
    const std::string path = eng::FileUtils::getInstance()->getWritablePath() + "mp3/" + fileName;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const std::pair<long long, long long> stamp(static_cast<long long>(st.st_size),
                                                static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec);
    auto known = wholeSongFiles_.find(path);
    if (known == wholeSongFiles_.end() || known->second != stamp) {
        if (!SongAudioCheck::isPlayableSongFile_fuc(path)) {
            // An empty file, an error page or a cut download that an older version kept as done:
            // out of the way (kept for a look), so the song is fetched again.
            const std::string aside = path + ".damaged";
            if (std::rename(path.c_str(), aside.c_str()) == 0) {
                ENG_LOGW("%s is no whole song (%lld bytes); moved to %s to be downloaded again", path.c_str(),
                         stamp.first, aside.c_str());
            } else {
                ENG_LOGE("%s is no whole song and cannot be moved aside: %s", path.c_str(), std::strerror(errno));
            }
            if (known != wholeSongFiles_.end()) wholeSongFiles_.erase(known);
            return false;
        }
        wholeSongFiles_[path] = stamp;
    }
    if (preload) eng::AudioEngine::getInstance()->preloadBackgroundMusic(path);
    return true;
}

// The list is checked first, so an id outside it answers false without touching the disk.
bool GameDataClass::IsNeedDownLoad_fuc(int id) {
    return getSongIdIsDownLoadingList_fuc(id) && !isHaveFileData_fuc(songFileName(id), false);
}

void GameDataClass::loadingAllSong_fuc() {
    const std::vector<int> ids = getDownloadSongIds_fuc();
    // The answer is ignored on purpose: songs that are not on disk yet are simply skipped.
    for (int id : ids) isHaveFileData_fuc(songFileName(id), true);
}

bool GameDataClass::isDownLoaDingSongString_fuc(const std::string& name) const {
    const std::vector<int>& ids = getDownloadSongIds_fuc();
    // Builds each expected name instead of parsing the given one, which keeps the match exact:
    // with id 12 in the list "12.mp3" matches, while "012.mp3" does not.
    return std::any_of(ids.begin(), ids.end(), [&name](int id) { return songFileName(id) == name; });
}

void GameDataClass::setBannterAdsVisible_fuc(bool visible) {
    CPlatformDelegateClass::getInstance()->setBannerVisible(visible);
}

void GameDataClass::addaniuTx_fuc(eng::Node* node) {
    if (node == nullptr) return;
    // The file is read and parsed once; a button that shines again takes the loaded armature.
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    if (armatures->getArmatureData("anniu_big") == nullptr)
        armatures->addArmatureFileInfo("sorvak/plist/anniu_big.ExportJson");
    eng::Armature* armature = eng::Armature::create("anniu_big");
    armature->setPosition(perVec_fuc(0.5f, 0.5f, node));
    node->addChild(armature, 10);
    if (armature->getAnimation()->hasMovement("anniu_big_idle")) {
        armature->getAnimation()->play("anniu_big_idle");
    } else {
        armature->removeFromParent();
    }
    node->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::ScaleTo::create(0.3f, 1.05f), eng::ScaleTo::create(0.3f, 1.0f),
                               eng::ScaleTo::create(0.3f, 0.95f), eng::ScaleTo::create(0.3f, 1.0f)})));
}

std::vector<std::string> GameDataClass::split(const std::string& text, const std::string& delimiter) const {
    // Nothing can be found between empty delimiters: the text is one piece.
    if (delimiter.empty()) return {text};
    // The added delimiter closes the last piece. A text that already ends in one therefore yields
    // an empty last piece: "a," becomes "a,," and gives "a" and "".
    return splitString_fuc(text + delimiter, delimiter);
}
