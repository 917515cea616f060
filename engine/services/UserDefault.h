#pragma once
// The key/value settings store, on SQLite: one table in "settings.db" in the writable
// directory, WAL journal. Outside a Director step every set is its own committed transaction
// before it returns; the sets made during a step (a frame's game logic) are read back at once and
// committed together at the step's end, before the frame is drawn, so nothing is shown that is not
// in the file, and a frame that changes a value twice writes it once.
//
// Values are stored as text and read leniently: a bool reads "true"/"false" or any number
// (non-zero = true), an int reads an integer, a decimal (truncated) or "true"/"false", a
// float/double reads any number. A missing key, or text that does not fit the type, gives the
// default. Only a file SQLite finds damaged (not a database, corrupt, a failed integrity check)
// is moved aside (settings.db.damaged-<UTC time>, the 3 newest kept) and a fresh store started,
// with a warning. Any other failure to open (out of descriptors, I/O error, locked by another
// process, a directory in the way) is retried for about a second; if it persists the file is
// left exactly as it is, the store lives in memory for this run, isPersistent() answers false
// and every set answers false, so the game can tell the player instead of losing progress
// quietly.
//
// A set or delete that cannot reach the file (the disk is full, another process holds the write
// lock, an I/O error) is not dropped: it is kept as unsaved, read back by every get, and written
// again, all waiting values in one transaction, on the next set, every kRetrySeconds of frames
// (a Director step hook), on flush() and when the store closes. A lock held by another process is
// waited for as at start (about a second) while nothing waits; once values wait, each try waits
// only briefly, so frames do not stall. getSaveProblem() says why values wait, so the game can
// tell the player; allValues() lists only what is in the file. Main thread only.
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

    /// Typed reads (see the lenient rules above); defaultValue when absent or unreadable.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    /// Typed writes (bool as "true"/"false", numbers in decimal, exact round trip for float and
    /// double), committed before they return, or during a step at its end. True when the value
    /// is in the file (during a step: held and no value waits already); false (and logged) when
    /// the write failed or the store is memory-only. A step's commit that fails leaves its values
    /// waiting, as below.
    bool setBoolForKey(const std::string& key, bool value);
    bool setIntegerForKey(const std::string& key, int value);
    bool setFloatForKey(const std::string& key, float value);
    bool setDoubleForKey(const std::string& key, double value);
    bool setStringForKey(const std::string& key, const std::string& value);

    /// True when the key has a stored value.
    bool hasKey(const std::string& key);
    /// Removes the key (committed as a set is); nothing when absent.
    void deleteValueForKey(const std::string& key);
    /// Every (key, value-as-text) pair, sorted by key (for dumps).
    std::vector<std::pair<std::string, std::string>> allValues();
    /// Every value that reached the file is already committed: flush() tries once more to write
    /// the unsaved ones, then checkpoints the WAL (app to background, exit).
    void flush();

    /// Why values wait to be written (None when every set is in the file).
    enum class SaveProblem { None, DiskFull, Busy, Failed };
    SaveProblem getSaveProblem() const;
    /// True while some set or delete waits after a failed write (a step's held sets are not
    /// counted until their commit fails).
    bool hasUnsavedValues() const;
    /// The waiting (key, value-as-text) pairs, sorted by key; a waiting delete is left out.
    std::vector<std::pair<std::string, std::string>> unsavedValues() const;
    /// Tries to write every waiting value now (waiting briefly for a lock); true when none waits.
    bool retryUnsaved();
    /// Full path of the database file.
    const std::string& getFilePath() const;
    /// True when the store is the file at getFilePath(); false when it could not be opened and
    /// this run keeps its settings in memory only.
    bool isPersistent() const;
    /// Why the file could not be used ("" when isPersistent()).
    const std::string& getOpenProblem() const;

    /// How many settings.db.damaged-* files (with their journals) are kept beside the store.
    static constexpr int kKeptDamagedFiles = 3;
    /// Seconds of frames between two tries of the waiting values.
    static constexpr float kRetrySeconds = 1.0f;

private:
    explicit UserDefault(const std::string& path);
    ~UserDefault();
    // implementation-private members live in the .cpp through this pointer
    struct Impl;
    Impl* impl_;
    std::string path_;
};

}  // namespace eng
