#pragma once
// Scoped JNI local reference: deleted when the guard goes out of scope, so that long-running
// native frames (the game loop never returns to Java) do not fill the local reference table.
#include <jni.h>

namespace platform {

template <typename T>
class JniLocalRef {
  public:
    /// Takes over `ref` (may be null), created through `env`.
    JniLocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~JniLocalRef() {
        if (ref_ != nullptr) env_->DeleteLocalRef(ref_);
    }
    JniLocalRef(const JniLocalRef&) = delete;
    JniLocalRef& operator=(const JniLocalRef&) = delete;

    /// The reference (still owned by the guard); null when none.
    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

  private:
    JNIEnv* env_;
    T ref_;
};

}  // namespace platform
