#pragma once
// A dynamically typed value for plist-like data: null, bool, int, double, string, a vector of
// values or a string-keyed map of values. Conversions between kinds are lenient (a string
// "12" reads as 12, a number reads as its text, anything else gives 0 / false / "").
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

class Value {
  public:
    enum class Type { NONE, BOOLEAN, INTEGER, DOUBLE, STRING, VECTOR, MAP };

    Value();
    explicit Value(bool v);
    explicit Value(int v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(const char* v);
    explicit Value(const std::string& v);
    explicit Value(const ValueVector& v);
    explicit Value(ValueVector&& v);
    explicit Value(const ValueMap& v);
    explicit Value(ValueMap&& v);
    Value(const Value& o);
    Value(Value&& o) noexcept;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    ~Value();

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::NONE; }

    /// Lenient conversions; kinds without a sensible number/text give 0, false or "".
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    /// Strings "true"/"yes"/non-zero numbers are true; "false", "0", "" and "no" are false.
    bool asBool() const;
    std::string asString() const;
    /// The vector / map; an empty one when this is another kind. The reference stays valid
    /// while this Value lives and is not reassigned. The non-const forms first turn a value of
    /// another kind into an empty vector / map, so the caller can fill it.
    const ValueVector& asValueVector() const;
    ValueVector& asValueVector();
    const ValueMap& asValueMap() const;
    ValueMap& asValueMap();

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

    static const Value Null;

  private:
    void clear();
    void copyFrom(const Value& o);
    Type type_ = Type::NONE;
    union {
        bool b;
        int i;
        double d;
    } num_{};
    std::string str_;
    std::unique_ptr<ValueVector> vec_;
    std::unique_ptr<ValueMap> map_;
};

}  // namespace eng
