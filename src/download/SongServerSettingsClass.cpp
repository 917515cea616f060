/*
 * Looks up both server addresses afresh on each request: the two getters go through resolve(),
 * which tries the sources in turn. Only the command-line values are held in the object, so
 * setCommandLineOverrides_fuc has to run before the first getter that should see them. A change to
 * the environment or the file shows at the next call.
 */
#include "download/SongServerSettingsClass.h"

#include <rapidjson/document.h>

#include <cstdlib>

#include "core/Log.h"
#include "services/FileUtils.h"

SongServerSettingsClass* SongServerSettingsClass::getInstance() {
    static SongServerSettingsClass instance;
    return &instance;
}

void SongServerSettingsClass::setCommandLineOverrides_fuc(const std::string& songCdnUrl,
                                                          const std::string& webTimeUrl) {
    cdnOverride_ = songCdnUrl;
    webTimeOverride_ = webTimeUrl;
}

std::string SongServerSettingsClass::getSongCdnUrl_fuc() const {
    std::string url = resolve(cdnOverride_, "TREVALON_SONG_CDN", "song_cdn_url");
    // The signed path is appended as it is, so the base must end where a path segment starts.
    if (!url.empty() && url.back() != '/') url += '/';
    return url;
}

std::string SongServerSettingsClass::getWebTimeUrl_fuc() const {
    return resolve(webTimeOverride_, "TREVALON_WEB_TIME_URL", "web_time_url");
}

std::string SongServerSettingsClass::resolve(const std::string& override, const char* envName,
                                             const char* member) const {
    if (!override.empty()) return override;
    // A variable that is set but empty counts as unset, so the file is still asked.
    if (const char* env = std::getenv(envName); env != nullptr && *env != '\0') return env;
    // Read each time: the asset root is set after start-up, and tests change it.
    eng::FileUtils* files = eng::FileUtils::getInstance();
    if (files->isFileExist(kSettingsFile)) {
        const std::string text = files->getStringFromFile(kSettingsFile);
        rapidjson::Document doc;
        doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
        // RapidJSON asserts when operator[] names a missing member, so HasMember has to come
        // first.
        if (!doc.HasParseError() && doc.IsObject() && doc.HasMember(member) && doc[member].IsString()) {
            return doc[member].GetString();
        }
    }
    ENG_LOGW("SongServerSettingsClass: no %s (set %s or %s in %s)", member, envName, member, kSettingsFile);
    return "";
}
