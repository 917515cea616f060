#include "services/UserDefault.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "core/Director.h"
#include "core/Log.h"
#include "services/FileUtils.h"
#include "services/SqliteMemory.h"

namespace eng {

namespace {

UserDefault* g_instance = nullptr;

// How long a write waits for another process's lock: as at start while nothing waits; briefly
// once values wait (every set and every retry would stall the frame otherwise); longer when the
// store closes, the last chance of this run.
constexpr int kBusyWaitMs = 1000;
constexpr int kWaitingBusyWaitMs = 20;
constexpr int kClosingBusyWaitMs = 2000;
constexpr const char* kRetryHookKey = "UserDefault.retryUnsaved";

// The value column has no declared type, so SQLite keeps the bound text as it is instead of
// turning "007" into a number. The primary key is what the upsert's ON CONFLICT(key) relies on.
constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value)";

bool fileExists(const std::string& p) {
    struct stat st {};
    // lstat does not follow links, so a dangling link still counts as an existing name.
    return ::lstat(p.c_str(), &st) == 0;
}

// Leniently parsed views of a stored text. Each answers false when the text does not fit.
bool parseDouble(const std::string& text, double& out) {
    // The words written by setBoolForKey() read as 1 and 0, so a setting can change from bool to
    // number without losing its value.
    if (text == "true") return out = 1.0, true;
    if (text == "false") return out = 0.0, true;
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    // No progress means there was no number at all. After a number only blanks and tabs may
    // follow: "3.5 " gives 3.5, while "3.5x" is refused and out keeps its old value.
    if (end == text.c_str()) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return false;
    out = v;
    return true;
}

bool parseInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    // Whole numbers are read as integers first and clamped, so "3000000000" gives 2147483647. Text
    // that stops early, such as "2.9" or "true", or that overflows long long, goes on to
    // parseDouble() and gives 2, 1 or a clamped value.
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (end != text.c_str() && *end == '\0' && errno == 0) {
        out = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
        return true;
    }
    double d = 0;
    // NaN is refused because it has no int value and passes both range tests below, which would
    // leave an undefined cast.
    if (!parseDouble(text, d) || std::isnan(d)) return false;
    // A number stored as float or bool still reads as an int (truncated, clamped).
    out = d >= 2147483647.0 ? INT32_MAX : d <= -2147483648.0 ? INT32_MIN : static_cast<int>(d);
    return true;
}

bool parseBool(const std::string& text, bool& out) {
    if (text == "true" || text == "TRUE" || text == "True") return out = true, true;
    if (text == "false" || text == "FALSE" || text == "False") return out = false, true;
    double d = 0;
    if (!parseDouble(text, d)) return false;
    // Any number other than zero is true, so "0.5" reads as true and "0" as false; a word such as
    // "yes" fails and the getter returns its default.
    out = d != 0.0;
    return true;
}

std::string formatDouble(double v, int digits) {
    char buf[64];
    // The digits are significant digits, not decimals: 9 are enough to bring back the same float
    // and 17 the same double. The longest result, with sign, point and exponent, is far below 64
    // characters.
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return buf;
}

std::string damagedName(const std::string& path) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm {};
    gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path + ".damaged-" + stamp;
    std::string name = base;
    // The stamp counts whole seconds, so a second file within the same second gets "-1", then
    // "-2". Without this the rename in moveAside() would replace the earlier copy.
    for (int i = 1; fileExists(name); ++i) name = base + "-" + std::to_string(i);
    return name;
}


// Keeps the newest `keep` "<path>.damaged-*" files (by modification time, then name) and removes
// the others with their journals: every move aside would otherwise leave one more copy.
void pruneDamaged(const std::string& path, int keep) {
    namespace fs = std::filesystem;
    const fs::path db(path);
    const std::string prefix = db.filename().string() + ".damaged-";
    std::vector<std::pair<fs::file_time_type, std::string>> found;
    std::error_code ec;
    // With the error code a directory that cannot be opened gives an empty loop, and nothing is
    // pruned.
    for (const auto& e : fs::directory_iterator(db.parent_path(), ec)) {
        std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        // Journals are not counted as copies of their own; each is removed together with its
        // database below.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, "-wal") == 0) continue;
        // A rename keeps the modification time, so the order follows the last write to each file
        // and not the moment it was moved aside.
        found.emplace_back(fs::last_write_time(e.path(), ec), e.path().string());
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a > b; });
    // With keep at 2 and five files found, the entries 2 to 4 go; with two or fewer the loop does
    // not run.
    for (size_t i = static_cast<size_t>(keep); i < found.size(); ++i) {
        fs::remove_all(found[i].second, ec);
        fs::remove(found[i].second + "-wal", ec);
        ENG_LOGI("UserDefault: removed the old damaged copy %s", found[i].second.c_str());
    }
}

}  // namespace

struct UserDefault::Impl {
    sqlite3* db = nullptr;
    bool persistent = false;
    std::string problem;
    int sysErrno = 0;  // the system's errno behind the last failed open
    // Sets and deletes (no value) that have not reached the file yet, and why.
    std::map<std::string, std::optional<std::string>> unsaved;
    SaveProblem saveProblem = SaveProblem::None;
    float sinceRetry = 0.0f;
    // Sets and deletes made during the current Director step, committed together when it ends.
    // The slots are reused (their strings keep their room), so a step's set takes no memory.
    struct Held {
        std::string key;
        std::string value;
        bool isDelete = false;
    };
    std::vector<Held> held;
    size_t heldCount = 0;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* all = nullptr;

    void close() {
        // Statements go first, since a connection closed with open statements lingers until they
        // are finalized. Finalizing null does nothing, so a half-finished open() can be cleaned up
        // here, and the nulls let the next try start anew.
        for (sqlite3_stmt** s : {&get, &set, &del, &all}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    bool exec(const char* sql, int* code) {
        char* err = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            ENG_LOGW("UserDefault: \"%s\" failed: %s", sql, err ? err : sqlite3_errstr(rc));
            *code = rc;
        }
        sqlite3_free(err);
        return rc == SQLITE_OK;
    }

    // Opens the file, checks it and prepares the statements. On failure *code holds the SQLite
    // result that stopped it and everything is closed again.
    bool open(const std::string& path, int* code) {
        *code = SQLITE_OK;
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            ENG_LOGW("UserDefault: cannot open %s: %s", path.c_str(), sqlite3_errstr(rc));
            *code = rc;
            sysErrno = sqlite3_system_errno(db);
            close();
            return false;
        }
        sqlite3_extended_result_codes(db, 0);
        sqlite3_busy_timeout(db, kBusyWaitMs);
        // Exclusive before the first WAL access: the WAL's index lives in this process's memory
        // (no -shm file) and the file lock is taken once and held, so a commit is the WAL write
        // alone, with no lock calls. One game runs per data folder; while it does, any other
        // program is refused the store (busy) rather than sharing it.
        bool ok = exec("PRAGMA locking_mode=EXCLUSIVE", code) && exec("PRAGMA journal_mode=WAL", code) &&
                  exec("PRAGMA synchronous=NORMAL", code) &&
                  checkIntegrity(code) && exec(kCreateTable, code) && prepareAll(code);
        if (!ok) {
            sysErrno = sqlite3_system_errno(db);
            close();
        }
        return ok;
    }

    bool checkIntegrity(int* code) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
        std::string first;
        if (rc == SQLITE_OK) {
            // A sound database answers with the single row "ok". Otherwise the first row describes
            // a problem, and that one is enough to log; no row at all leaves first empty and
            // counts as corrupt too.
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(st, 0);
                first = t ? reinterpret_cast<const char*>(t) : "";
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_OK && rc != SQLITE_DONE) {
            ENG_LOGW("UserDefault: integrity check failed to run: %s", sqlite3_errstr(rc));
            *code = rc;
            return false;
        }
        if (first != "ok") {
            ENG_LOGW("UserDefault: integrity check reports: %s", first.c_str());
            *code = SQLITE_CORRUPT;
            return false;
        }
        return true;
    }

    bool prepareAll(int* code) {
        struct {
            sqlite3_stmt** stmt;
            const char* sql;
        } list[] = {
            {&get, "SELECT value FROM settings WHERE key = ?1"},
            {&set, "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
            {&del, "DELETE FROM settings WHERE key = ?1"},
            {&all, "SELECT key, value FROM settings ORDER BY key"},
        };
        for (auto& e : list) {
            // The persistent flag tells SQLite that the statement will be kept for long. If a
            // later one fails, open() calls close(), which finalizes those already prepared.
            int rc = sqlite3_prepare_v3(db, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.stmt, nullptr);
            if (rc != SQLITE_OK) {
                ENG_LOGW("UserDefault: cannot prepare \"%s\": %s", e.sql, sqlite3_errmsg(db));
                *code = rc;
                return false;
            }
        }
        return true;
    }

    // Only these mean the file itself is bad. Out of descriptors (CANTOPEN), an I/O error, a
    // busy, locked or read-only database is not damage: moving it aside would hide the player's
    // progress from every later run, so those are retried and, failing that, reported.
    static bool isDamage(int code) { return code == SQLITE_NOTADB || code == SQLITE_CORRUPT; }

    void moveAside(const std::string& path) {
        std::string target = damagedName(path);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;  // only a file can be damaged
        if (::rename(path.c_str(), target.c_str()) != 0) {
            ENG_LOGE("UserDefault: cannot move %s aside: %s", path.c_str(), std::strerror(errno));
            return;
        }
        // The journal belongs to the damaged file; the shared-memory index is only a cache.
        std::string wal = path + "-wal";
        // The journal takes the copy's new name, so the fresh database does not meet a foreign
        // journal and commits not yet merged stay with the damaged file.
        if (fileExists(wal)) ::rename(wal.c_str(), (target + "-wal").c_str());
        ::unlink((path + "-shm").c_str());
        ENG_LOGW("UserDefault: the settings store %s was damaged; moved to %s and started afresh", path.c_str(),
                 target.c_str());
        pruneDamaged(path, kKeptDamagedFiles);
    }

    // A transient failure gets a few more tries over about a second (a descriptor or a lock may
    // be given back meanwhile).
    bool openWithRetries(const std::string& path, int* code) {
        int delayMs = 20;
        for (int attempt = 0;; ++attempt) {
            if (open(path, code)) return true;
            // Waiting does not mend damage, so that returns at once. Other failures get six tries
            // with sleeps of 20, 40, 80, 160 and 320 ms between them, 620 ms in all besides
            // SQLite's own busy waits; the calling thread is held meanwhile.
            if (isDamage(*code) || attempt == 5) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            delayMs *= 2;
        }
    }

    void openOrRecover(const std::string& path) {
        int code = SQLITE_OK;
        if (openWithRetries(path, &code)) return void(persistent = true);
        if (isDamage(code)) {
            moveAside(path);
            // If the rename did not succeed, this meets the same damaged file again and the code
            // falls through to the database in memory.
            if (openWithRetries(path, &code)) return void(persistent = true);
        }
        // The file is left as it is: this run keeps its settings in memory, and says so.
        problem = sqlite3_errstr(code);
        if (sysErrno != 0) problem += std::string(" (") + std::strerror(sysErrno) + ")";
        ENG_LOGE("UserDefault: %s cannot be used (%s); it is left untouched and settings of this run will not be kept",
                 path.c_str(), problem.c_str());
        // persistent stays false here, so values can be set and read back during this run although
        // every write reports false.
        if (!open(":memory:", &code)) ENG_LOGE("UserDefault: no settings store at all: %s", sqlite3_errstr(code));
    }

    // Looks a key up (a waiting value first); false when absent (or the store is unusable).
    bool read(const std::string& key, std::string& out) {
        if (const Held* h = findHeld(key)) {
            if (h->isDelete) return false;
            out = h->value;
            return true;
        }
        if (const auto waiting = unsaved.find(key); waiting != unsaved.end()) {
            if (!waiting->second) return false;
            out = *waiting->second;
            return true;
        }
        if (!get) return false;
        // Bound in place (not copied): the key outlives the step, and the bindings are cleared after.
        sqlite3_bind_text(get, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        bool found = false;
        int rc = sqlite3_step(get);
        if (rc == SQLITE_ROW && sqlite3_column_type(get, 0) != SQLITE_NULL) {
            const unsigned char* t = sqlite3_column_text(get, 0);
            out.assign(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(get, 0)));
            found = true;
        } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            ENG_LOGW("UserDefault: read of \"%s\" failed: %s", key.c_str(), sqlite3_errmsg(db));
        }
        sqlite3_reset(get);
        sqlite3_clear_bindings(get);
        return found;
    }

    // One set (a value) or delete (none) in autocommit mode: committed (and in the WAL) when
    // step returns. The SQLite result.
    int stepOne(const std::string& key, const std::optional<std::string>& value) {
        sqlite3_stmt* st = value ? set : del;
        // Bound in place (not copied): both outlive the step, and the bindings are cleared after.
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) sqlite3_bind_text(st, 2, value->data(), static_cast<int>(value->size()), SQLITE_STATIC);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    SaveProblem classify(int rc) const {
        const int e = sqlite3_system_errno(db);
        if (rc == SQLITE_FULL || e == ENOSPC || e == EDQUOT) return SaveProblem::DiskFull;
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return SaveProblem::Busy;
        return SaveProblem::Failed;
    }

    void noteFailure(int rc) {
        const SaveProblem was = saveProblem;
        saveProblem = classify(rc);
        // Logged when it starts or changes, not on every try.
        if (saveProblem != was)
            ENG_LOGE("UserDefault: %zu value(s) cannot be written to %s (%s); kept and tried again", unsaved.size(),
                     sqlite3_db_filename(db, "main"), sqlite3_errmsg(db));
        installRetry();
    }

    // writeAll's sets in one transaction, rolled back when one of them or the commit fails.
    // The SQLite result.
    template <typename WriteAll>
    int inOneTransaction(WriteAll writeAll) {
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = writeAll();
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }

    // Every waiting value in one transaction, waiting at most waitMs for another process's lock.
    bool writeUnsaved(int waitMs) {
        if (unsaved.empty()) return true;
        if (!set || !persistent) return false;
        sqlite3_busy_timeout(db, waitMs);
        const int rc = inOneTransaction([&] {
            int r = SQLITE_OK;
            for (auto it = unsaved.begin(); r == SQLITE_OK && it != unsaved.end(); ++it) r = stepOne(it->first, it->second);
            return r;
        });
        if (rc != SQLITE_OK) {
            sqlite3_busy_timeout(db, kBusyWaitMs);
            noteFailure(rc);
            return false;
        }
        sqlite3_busy_timeout(db, kBusyWaitMs);
        ENG_LOGI("UserDefault: the %zu waiting value(s) are written to %s", unsaved.size(), sqlite3_db_filename(db, "main"));
        unsaved.clear();
        saveProblem = SaveProblem::None;
        removeRetry();
        return true;
    }

    Held* findHeld(const std::string& key) {
        for (size_t i = 0; i < heldCount; ++i)
            if (held[i].key == key) return &held[i];
        return nullptr;
    }

    void hold(const std::string& key, const std::optional<std::string>& value) {
        Held* h = findHeld(key);
        if (!h) {
            if (heldCount == held.size()) held.emplace_back();
            h = &held[heldCount++];
            h->key.assign(key);
        }
        h->isDelete = !value;
        if (value) h->value.assign(*value);
    }

    // The step's sets in one commit (a single one alone); on failure they wait like any
    // other unwritten value. True when they are in the file.
    bool commitHeld() {
        if (heldCount == 0) return true;
        auto valueOf = [](const Held& h) { return h.isDelete ? std::nullopt : std::optional<std::string>(h.value); };
        auto moveToUnsaved = [&] {
            for (size_t i = 0; i < heldCount; ++i) unsaved[held[i].key] = valueOf(held[i]);
            heldCount = 0;
        };
        if (!unsaved.empty()) {
            moveToUnsaved();
            return writeUnsaved(kWaitingBusyWaitMs);
        }
        int rc = SQLITE_OK;
        if (heldCount == 1) {
            rc = stepOne(held[0].key, valueOf(held[0]));
        } else {
            rc = inOneTransaction([&] {
                int r = SQLITE_OK;
                for (size_t i = 0; r == SQLITE_OK && i < heldCount; ++i) r = stepOne(held[i].key, valueOf(held[i]));
                return r;
            });
        }
        if (rc == SQLITE_OK) {
            heldCount = 0;
            return true;
        }
        moveToUnsaved();
        noteFailure(rc);
        return false;
    }

    // A set (value) or delete (none). Outside a Director step: true when it is in the file.
    // During one it is held for the commit at the step's end: true unless values already wait.
    bool change(const std::string& key, std::optional<std::string> value) {
        if (!set) return false;
        if (!persistent) {
            // The memory-only store of a run whose file could not be opened: kept, never saved.
            stepOne(key, value);
            return false;
        }
        if (Director::getInstance()->isStepping()) {
            hold(key, value);
            return unsaved.empty();
        }
        if (!unsaved.empty()) {
            // Values wait already: this one joins them, and they are all tried together.
            unsaved[key] = std::move(value);
            return writeUnsaved(kWaitingBusyWaitMs);
        }
        const int rc = stepOne(key, value);
        if (rc == SQLITE_OK) return true;
        unsaved[key] = std::move(value);
        noteFailure(rc);
        return false;
    }

    void installRetry() {
        sinceRetry = 0.0f;
        Director::getInstance()->addStepHook(kRetryHookKey, [](float dt) {
            if (!g_instance) return;
            Impl* impl = g_instance->impl_;
            impl->sinceRetry += dt;
            if (impl->sinceRetry < kRetrySeconds) return;
            impl->sinceRetry = 0.0f;
            impl->writeUnsaved(kWaitingBusyWaitMs);
        });
    }
    static void removeRetry() { Director::getInstance()->removeStepHook(kRetryHookKey); }
};

UserDefault* UserDefault::getInstance() {
    // Before SQLite's first use: a set in the middle of play then takes no memory from the system.
    if (!g_instance) sqlite_memory::install();
    if (!g_instance) g_instance = new UserDefault(FileUtils::getInstance()->getWritablePath() + "settings.db");
    return g_instance;
}

void UserDefault::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

UserDefault::UserDefault(const std::string& path) : impl_(new Impl), path_(path) {
    impl_->held.reserve(8);
    impl_->openOrRecover(path_);
    Director::getInstance()->setStepEndHook([] {
        if (g_instance) g_instance->impl_->commitHeld();
    });
}

UserDefault::~UserDefault() {
    Director::getInstance()->setStepEndHook(nullptr);
    impl_->commitHeld();
    if (!impl_->writeUnsaved(kClosingBusyWaitMs)) {
        ENG_LOGE("UserDefault: %zu value(s) of this run could not be saved to %s:", impl_->unsaved.size(), path_.c_str());
        for (const auto& [key, value] : impl_->unsaved)
            ENG_LOGE("UserDefault:   %s = %s", key.c_str(), value ? value->c_str() : "(deleted)");
    }
    Impl::removeRetry();
    impl_->close();
    delete impl_;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    std::string text;
    bool v = defaultValue;
    // The text is parsed only if the key was found, and a parse that fails gives the default, just
    // like a missing key.
    return impl_->read(key, text) && parseBool(text, v) ? v : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    std::string text;
    int v = defaultValue;
    return impl_->read(key, text) && parseInt(text, v) ? v : defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    // The detour over double is harmless: the 9 digits written by setFloatForKey() round back to
    // the same float.
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    std::string text;
    double v = defaultValue;
    return impl_->read(key, text) && parseDouble(text, v) ? v : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::string text;
    return impl_->read(key, text) ? text : defaultValue;
}

bool UserDefault::setBoolForKey(const std::string& key, bool value) { return impl_->change(key, value ? "true" : "false"); }

bool UserDefault::setIntegerForKey(const std::string& key, int value) { return impl_->change(key, std::to_string(value)); }

bool UserDefault::setFloatForKey(const std::string& key, float value) { return impl_->change(key, formatDouble(value, 9)); }

bool UserDefault::setDoubleForKey(const std::string& key, double value) { return impl_->change(key, formatDouble(value, 17)); }

bool UserDefault::setStringForKey(const std::string& key, const std::string& value) { return impl_->change(key, value); }

bool UserDefault::hasKey(const std::string& key) {
    std::string text;
    // Only presence is tested, so this can be true for a text that getIntegerForKey() cannot parse
    // and answers with its default.
    return impl_->read(key, text);
}

void UserDefault::deleteValueForKey(const std::string& key) { impl_->change(key, std::nullopt); }

std::vector<std::pair<std::string, std::string>> UserDefault::allValues() {
    std::vector<std::pair<std::string, std::string>> out;
    sqlite3_stmt* st = impl_->all;
    if (!st) return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto text = [st](int col) {
            const unsigned char* t = sqlite3_column_text(st, col);
            // A NULL value is listed as an empty string, although hasKey() calls such a key
            // absent.
            return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, col)))
                     : std::string();
        };
        out.emplace_back(text(0), text(1));
    }
    sqlite3_reset(st);
    return out;
}

void UserDefault::flush() {
    if (!impl_->db) return;
    impl_->commitHeld();
    impl_->writeUnsaved(kWaitingBusyWaitMs);
    int rc = sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) ENG_LOGW("UserDefault: checkpoint failed: %s", sqlite3_errmsg(impl_->db));
}

// This remains the path of the intended file even when the run uses the database in memory;
// isPersistent() tells the two apart.
const std::string& UserDefault::getFilePath() const { return path_; }

bool UserDefault::isPersistent() const { return impl_->persistent; }

const std::string& UserDefault::getOpenProblem() const { return impl_->problem; }

UserDefault::SaveProblem UserDefault::getSaveProblem() const { return impl_->saveProblem; }

bool UserDefault::hasUnsavedValues() const { return !impl_->unsaved.empty(); }

std::vector<std::pair<std::string, std::string>> UserDefault::unsavedValues() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [key, value] : impl_->unsaved)
        if (value) out.emplace_back(key, *value);
    return out;
}

bool UserDefault::retryUnsaved() { return impl_->commitHeld() && impl_->writeUnsaved(kWaitingBusyWaitMs); }

}  // namespace eng
