#pragma once
// The key of the Java call tables: (class path, method, signature) of a static method, and the
// order that lets a table keyed by strings be searched with views of the caller's strings, so a
// call made every frame (a vibration per hit) builds no key.
#include <string>
#include <string_view>
#include <tuple>

namespace platform {

using JavaMethodKey = std::tuple<std::string, std::string, std::string>;
using JavaMethodKeyView = std::tuple<std::string_view, std::string_view, std::string_view>;

/// Orders keys and views alike (std::map<JavaMethodKey, T, JavaMethodKeyLess>::find takes either).
/// Both sides are compared as views: comparing a tuple of strings with a tuple of views directly
/// is not accepted by every standard library and compiler pair.
struct JavaMethodKeyLess {
    using is_transparent = void;
    static JavaMethodKeyView view(const JavaMethodKey& k) {
        return {std::get<0>(k), std::get<1>(k), std::get<2>(k)};
    }
    static const JavaMethodKeyView& view(const JavaMethodKeyView& k) { return k; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
        return view(a) < view(b);
    }
};

}  // namespace platform
