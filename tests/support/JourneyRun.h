#pragma once
// Whole-game journeys through the built binary: a script from tests/journeys played on one data
// folder (launch after launch), headless or in a real window, with the dumps it writes parsed
// for assertions and the pictures it takes compared between the two ways of running.
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace trevalon_test {

class JourneyRun {
  public:
    /// A journey whose files live in TREVALON_BINARY_DIR/test-data/journeys/<label>: data/ is the
    /// player's folder, out/ receives the dumps and pictures. Removes what an earlier run left.
    explicit JourneyRun(const std::string& label);

    /// One launch of the game playing tests/journeys/<script> (its "@OUT@" replaced by out()),
    /// at 360 x 640, seed 7, plus extraArgs. Headless when windowEnv is empty, otherwise in a
    /// window with that environment (XvfbDisplay::windowEnv). Killed after 300 s.
    ChildResult launch(const std::string& script, const std::vector<std::string>& extraArgs = {},
                       const std::vector<std::string>& windowEnv = {});

    /// The same launch started in game and left running (to be killed or closed, say); false
    /// when the script is missing or the game cannot be started.
    bool start(ChildProcess& game, const std::string& script, const std::vector<std::string>& extraArgs = {},
               const std::vector<std::string>& windowEnv = {});

    /// A dump written by the journey (out()/name), parsed; a document that is not an object
    /// when the file is missing or not JSON.
    rapidjson::Document dump(const std::string& name) const;
    /// The dump's raw text ("" when missing).
    std::string dumpText(const std::string& name) const;
    /// The names of the files the journey wrote into out(), sorted.
    std::vector<std::string> outputs() const;

    const std::string& out() const { return out_; }
    const std::string& data() const { return data_; }

  private:
    // The game's command line for a launch of script (written, with out() in place of "@OUT@",
    // into the journey's folder); false when the script is missing.
    bool arguments(const std::string& script, const std::vector<std::string>& extraArgs, bool headless,
                   std::vector<std::string>* args) const;

    std::string root_, out_, data_;
};

/// The first node named `name` in a dumped tree (depth first, drawing order), or nullptr.
const rapidjson::Value* findNamed(const rapidjson::Value& node, const std::string& name);
/// The first node of class `cls` in a dumped tree, or nullptr.
const rapidjson::Value* findClass(const rapidjson::Value& node, const std::string& cls);
/// A settings value of a dump as text ("" when absent).
std::string setting(const rapidjson::Value& doc, const std::string& key);
/// The coins of a dump's store (the Base64 text of "golds_sec" decoded; 0 when absent).
int coins(const rapidjson::Value& doc);

/// Two PNG files of one moment, drawn by different renderers: same size, and close pixels. Each
/// pixel is compared with the closest of its 5 x 5 neighbours in the other picture (largest
/// channel difference); the mean of that stays below 4 of 255 and at most 3 % of pixels differ
/// by more than 48. False with the figures in *why otherwise.
bool picturesClose(const std::string& a, const std::string& b, std::string* why);

/// The pixel columns of a PNG that are raw black (0, 0, 0) from top to bottom, left to right;
/// {-1} when the file cannot be read. *width gets the picture's width.
std::vector<int> rawBlackColumns(const std::string& png, int* width = nullptr);

}  // namespace trevalon_test
