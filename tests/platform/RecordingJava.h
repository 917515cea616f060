#pragma once
// A scripted stand-in for the Java layer: records every call as "method signature args" and
// answers scripted values; methods not scripted answer the type's default, methods marked
// missing (or everything, with setAllMissing) are missing.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/JavaCallInterface.h"
#include "platform/JavaSignature.h"

class RecordingJava : public platform::JavaCallInterface {
  public:
    void answer(const std::string& method, platform::JavaValue value) { answers_[method] = std::move(value); }
    void setMissing(const std::string& method) { missing_.insert(method); }
    void setAllMissing(bool on) { allMissing_ = on; }
    /// Appends a marker to the call log (for ordering checks against callbacks).
    void note(const std::string& text) { calls_.push_back(text); }
    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    bool callStatic(const std::string& classPath, const std::string& method, const std::string& signature,
                    const platform::JavaArgs& args, platform::JavaValue* result) override {
        if (!hasStaticMethod(classPath, method, signature)) return false;
        std::string line = method + " " + signature;
        for (const auto& a : args) line += " " + describe(a);
        calls_.push_back(line);
        auto it = answers_.find(method);
        const platform::JavaSignature sig(signature);
        if (result != nullptr) {
            *result = it != answers_.end() ? it->second : platform::defaultJavaValue(sig.result());
        }
        return true;
    }
    bool hasStaticMethod(const std::string&, const std::string& method,
                         const std::string& signature) override {
        return !allMissing_ && missing_.count(method) == 0 && platform::JavaSignature(signature).isValid();
    }

  private:
    static std::string describe(const platform::JavaValue& v) {
        if (const auto* s = std::get_if<std::string>(&v)) return "'" + *s + "'";
        if (const auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
        if (const auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
        if (const auto* l = std::get_if<int64_t>(&v)) return std::to_string(*l);
        return "?";
    }
    std::map<std::string, platform::JavaValue> answers_;
    std::set<std::string> missing_;
    bool allMissing_ = false;
    std::vector<std::string> calls_;
};
