#pragma once
// The key/value settings store, on SQLite: one table in "settings.db" in the writable
// directory, WAL journal, every set its own committed transaction before it returns.
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class UserDefault {
public:
    /// The one store, opened on first use in FileUtils' writable directory.
    static UserDefault* getInstance();
    /// Closes the store; the next getInstance() opens it again (tests, a changed writable path).
    static void destroyInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    /// True when the key has a stored value.
    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);
    /// Every (key, value-as-text) pair, sorted by key (for dumps).
    std::vector<std::pair<std::string, std::string>> allValues();
    /// Every set is already committed; flush() only checkpoints the WAL (app to background).
    void flush();
    /// Full path of the database file.
    const std::string& getFilePath() const;

private:
    explicit UserDefault(const std::string& path);
    ~UserDefault();
    // implementation-private members live in the .cpp through this pointer
    struct Impl;
    Impl* impl_;
    std::string path_;
};

}  // namespace eng
