#pragma once
// A parsed JNI method signature, restricted to the types the toolkit uses:
// Z, I, J, F, D, Ljava/lang/String; as parameters and those or V as the result.
#include <string>
#include <vector>

#include "platform/JavaValue.h"

namespace platform {

class JavaSignature {
  public:
    /// Parses e.g. "(Ljava/lang/String;I)V". An unsupported or malformed text gives isValid() false.
    explicit JavaSignature(const std::string& text);

    bool isValid() const { return valid_; }
    const std::vector<JavaType>& parameters() const { return parameters_; }
    JavaType result() const { return result_; }
    /// True when `args` has exactly one value of the right kind per parameter.
    bool acceptsArgs(const JavaArgs& args) const;

  private:
    bool valid_ = false;
    std::vector<JavaType> parameters_;
    JavaType result_ = JavaType::Void;
};

}  // namespace platform
