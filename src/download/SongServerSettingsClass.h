#pragma once
// Where song audio and the server clock come from: the deployment's song CDN base address and
// web-time service address. Each is taken, first found, from the command line
// (setCommandLineOverrides_fuc), the environment (TREVALON_SONG_CDN, TREVALON_WEB_TIME_URL) or
// the packaged file "data/deployment.json" (members "song_cdn_url", "web_time_url").
// Main thread only.
#include <string>

class SongServerSettingsClass {
  public:
    /// Packaged file of the deployment settings (asset path).
    static constexpr const char* kSettingsFile = "data/deployment.json";

    static SongServerSettingsClass* getInstance();

    /// Values given on the command line; "" leaves a setting to the environment and the file.
    void setCommandLineOverrides_fuc(const std::string& songCdnUrl, const std::string& webTimeUrl);
    /// The song CDN base address, always ending in "/"; "" when no source names one (logged).
    std::string getSongCdnUrl_fuc() const;
    /// The full web-time address (path and query included); "" when no source names one (logged).
    std::string getWebTimeUrl_fuc() const;

  private:
    SongServerSettingsClass() = default;
    std::string resolve(const std::string& override, const char* envName, const char* member) const;

    std::string cdnOverride_, webTimeOverride_;
};
