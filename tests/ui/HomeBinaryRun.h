#pragma once
// Runs the built game binary headless on the staged assets with a driver script from
// tests/ui/scripts, the way a reviewer would, and reads back what it dumped.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "services/FileUtils.h"
#include "services/UserDefault.h"
#include "state/LumoDataCodec.h"
#include "support/ChildProcess.h"

namespace uitest {

class HomeBinaryRun {
  public:
    /// A player past the first game on a fresh data folder under dir; seed may store more.
    explicit HomeBinaryRun(const std::filesystem::path& dir, const std::function<void(eng::UserDefault*)>& seed = {})
        : dir_(dir) {
        std::filesystem::create_directories(data());
        std::filesystem::create_directories(out());
        eng::FileUtils::getInstance()->setWritablePath(data().string());
        eng::UserDefault::getInstance()->setBoolForKey("mIsFirstGame_n", false);
        if (seed) seed(eng::UserDefault::getInstance());
        eng::UserDefault::destroyInstance();
    }

    /// Plays tests/ui/scripts/<name> ("$OUT" standing for the dump folder, and each word of words
    /// for its value) in a new process of the game on the same data folder; extra holds more
    /// options (such as "--day", "28").
    /// Answers the process's exit code (-1 when it could not run or was killed at 60 s).
    int play(const std::string& name, const std::vector<std::string>& extra = {},
             const std::map<std::string, std::string>& words = {}) {
        std::ifstream in(std::string(TREVALON_SOURCE_DIR) + "/tests/ui/scripts/" + name);
        std::stringstream text;
        text << in.rdbuf();
        std::string body = text.str();
        EXPECT_FALSE(body.empty()) << "no script " << name;
        return playText(body, extra, words);
    }
    /// The same with the script's text given.
    int playText(std::string body, const std::vector<std::string>& extra = {},
                 const std::map<std::string, std::string>& words = {}) {
        std::map<std::string, std::string> all = words;
        all["$OUT"] = out().string();
        for (const auto& [word, value] : all)
            for (size_t at = body.find(word); at != std::string::npos; at = body.find(word, at + value.size()))
                body.replace(at, word.size(), value);
        const std::filesystem::path script = dir_ / "script.txt";
        std::ofstream(script, std::ios::binary) << body;
        for (const auto& e : std::filesystem::directory_iterator(out())) std::filesystem::remove(e.path());
        std::vector<std::string> args = {"--headless", "--size",   "720x1280",   "--assets", TREVALON_STAGED_ASSETS,
                                         "--data",     data().string(), "--seed", "3",       "--script",
                                         script.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const trevalon_test::ChildResult r = trevalon_test::runChild(trevalon_test::trevalonBinary(), args, {}, 60.0);
        output_ = r.output;
        return r.exitCode;
    }
    const std::string& output() const { return output_; }

    /// A dump written by the last run (file name in the dump folder); false when it is missing
    /// or not JSON.
    bool read(const std::string& file, rapidjson::Document* doc) const {
        std::ifstream in(out() / file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return !text.str().empty() && !doc->Parse(text.str().c_str()).HasParseError() && doc->IsObject();
    }
    /// A settings value of a dump as text ("" when the key is missing).
    static std::string setting(const rapidjson::Document& doc, const char* key) {
        const auto& s = doc["settings"];
        return s.HasMember(key) ? s[key].GetString() : "";
    }
    /// The coins a dump's store holds (the protected value decoded; 0 when missing).
    static int coins(const rapidjson::Document& doc) {
        const std::string stored = setting(doc, "golds_sec");
        return stored.empty() ? 0 : std::atoi(lumoParseData_sum(stored).c_str());
    }
    /// The first node named name in a dumped tree, depth first (null when none).
    static const rapidjson::Value* find(const rapidjson::Value& node, const std::string& name) {
        if (!node.IsObject()) return nullptr;
        if (node.HasMember("name") && name == node["name"].GetString()) return &node;
        if (!node.HasMember("children")) return nullptr;
        for (const auto& child : node["children"].GetArray())
            if (const auto* found = find(child, name)) return found;
        return nullptr;
    }
    /// Every "text" of the labels in a dumped tree, depth first.
    static void texts(const rapidjson::Value& node, std::vector<std::string>* out) {
        if (!node.IsObject()) return;
        if (node.HasMember("text")) out->push_back(node["text"].GetString());
        if (!node.HasMember("children")) return;
        for (const auto& child : node["children"].GetArray()) texts(child, out);
    }

    std::filesystem::path data() const { return dir_ / "data"; }
    std::filesystem::path out() const { return dir_ / "out"; }

  private:
    std::filesystem::path dir_;
    std::string output_;
};

}  // namespace uitest
