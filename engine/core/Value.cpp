/*
 * Stores one dynamically typed value and converts it between kinds. type_ decides which member
 * counts: num_ for bool, int and double, str_ for text, vec_ or map_ for an owned container.
 * Constructors set the tag and its member together, and the readers go by them, falling back to
 * zero, false or an empty result. Copies are deep, while moves hand over the storage and leave the
 * source null. Both assignments allow for a source that sits inside the value being overwritten.
 */
#include "core/Value.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace eng {

const Value Value::Null;

namespace {
// Shared empties with static lifetime, so the const accessors can return a reference even when the
// value holds no container.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// Parses the leading number of a text the way plist readers are lenient about it:
// surrounding blanks allowed, anything unparsable is 0.
double parseNumber(const std::string& s) {
    // strtod stops at the first character it cannot use: "12abc" gives 12, "abc" leaves end at
    // begin and gives 0. "inf", "nan" and an overflowing "1e999" are not finite and give 0 too.
    const char* begin = s.c_str();
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(v)) return 0.0;
    return v;
}

// Casting a double outside the int range is undefined, so the limits are tested first: 3e9 gives
// 2147483647. NaN needs its own test because it fails both comparisons. In range the fraction is
// cut towards zero, so -2.9 gives -2.
int clampToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
}  // namespace

Value::Value() = default;
Value::Value(bool v) : type_(Type::BOOLEAN) { num_.b = v; }
Value::Value(int v) : type_(Type::INTEGER) { num_.i = v; }
Value::Value(float v) : type_(Type::DOUBLE) {
    // Keep the decimal the float was written as (0.1f reads back as 0.1, not 0.100000001...).
    char buf[32];
    // Nine significant digits are enough to tell any float apart, so a finite value breaks out by
    // then; 0.1f already matches at one digit.
    for (int prec = 1; prec <= 9; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    num_.d = std::strtod(buf, nullptr);
}
Value::Value(double v) : type_(Type::DOUBLE) { num_.d = v; }
// A null pointer becomes an empty string, which is still of type STRING and not null.
Value::Value(const char* v) : type_(Type::STRING), str_(v ? v : "") {}
Value::Value(const std::string& v) : type_(Type::STRING), str_(v) {}
Value::Value(const ValueVector& v) : type_(Type::VECTOR), vec_(std::make_unique<ValueVector>(v)) {}
Value::Value(ValueVector&& v) : type_(Type::VECTOR), vec_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(const ValueMap& v) : type_(Type::MAP), map_(std::make_unique<ValueMap>(v)) {}
Value::Value(ValueMap&& v) : type_(Type::MAP), map_(std::make_unique<ValueMap>(std::move(v))) {}

Value::Value(const Value& o) { copyFrom(o); }

Value::Value(Value&& o) noexcept
    : type_(o.type_),
      num_(o.num_),
      str_(std::move(o.str_)),
      vec_(std::move(o.vec_)),
      map_(std::move(o.map_)) {
    o.type_ = Type::NONE;
}

Value& Value::operator=(const Value& o) {
    if (this != &o) {
        // Copy first: o may live inside this value's own vector or map.
        Value tmp(o);
        *this = std::move(tmp);
    }
    return *this;
}

Value& Value::operator=(Value&& o) noexcept {
    if (this != &o) {
        // Everything is taken out of o before any member is overwritten. If o is an element of
        // this value's own vector, replacing vec_ destroys o, so nothing may be read from it after
        // that.
        Type t = o.type_;
        auto num = o.num_;
        std::string s = std::move(o.str_);
        auto v = std::move(o.vec_);
        auto m = std::move(o.map_);
        o.type_ = Type::NONE;
        type_ = t;
        num_ = num;
        str_ = std::move(s);
        vec_ = std::move(v);
        map_ = std::move(m);
    }
    return *this;
}

Value::~Value() = default;

void Value::clear() {
    type_ = Type::NONE;
    num_.d = 0;
    str_.clear();
    vec_.reset();
    map_.reset();
}

void Value::copyFrom(const Value& o) {
    type_ = o.type_;
    num_ = o.num_;
    str_ = o.str_;
    // Copying the container copies its elements through this same constructor, so nested values
    // are duplicated at every depth and no storage is shared.
    vec_ = o.vec_ ? std::make_unique<ValueVector>(*o.vec_) : nullptr;
    map_ = o.map_ ? std::make_unique<ValueMap>(*o.map_) : nullptr;
}

int Value::asInt() const {
    switch (type_) {
        case Type::BOOLEAN:
            return num_.b ? 1 : 0;
        case Type::INTEGER:
            return num_.i;
        case Type::DOUBLE:
            return clampToInt(num_.d);
        case Type::STRING:
            return clampToInt(parseNumber(str_));
        default:
            return 0;
    }
}

double Value::asDouble() const {
    switch (type_) {
        case Type::BOOLEAN:
            return num_.b ? 1.0 : 0.0;
        case Type::INTEGER:
            return num_.i;
        case Type::DOUBLE:
            return num_.d;
        case Type::STRING:
            return parseNumber(str_);
        default:
            return 0.0;
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

bool Value::asBool() const {
    switch (type_) {
        case Type::BOOLEAN:
            return num_.b;
        case Type::INTEGER:
            return num_.i != 0;
        case Type::DOUBLE:
            return num_.d != 0.0;
        case Type::STRING:
            // Only these four spellings count as words for true. Other text is judged as a number:
            // "2" is true, "0.0" and "True" are false.
            if (str_ == "true" || str_ == "yes" || str_ == "YES" || str_ == "TRUE") return true;
            return parseNumber(str_) != 0.0;
        default:
            return false;
    }
}

std::string Value::asString() const {
    char buf[64];
    switch (type_) {
        case Type::BOOLEAN:
            return num_.b ? "true" : "false";
        case Type::INTEGER:
            return std::to_string(num_.i);
        case Type::DOUBLE:
            // The shortest text that reads back to the same number.
            for (int prec = 1; prec <= 17; ++prec) {
                // Seventeen digits are enough for any finite double. For 12.5 one digit gives
                // "1e+01" and two give "12", neither of which reads back equal; three give "12.5"
                // and end the loop.
                std::snprintf(buf, sizeof buf, "%.*g", prec, num_.d);
                if (std::strtod(buf, nullptr) == num_.d) break;
            }
            return buf;
        case Type::STRING:
            return str_;
        default:
            return "";
    }
}

const ValueVector& Value::asValueVector() const { return vec_ ? *vec_ : kEmptyVector; }

ValueVector& Value::asValueVector() {
    // Switching kind discards the old content, whereas an existing vector is returned with its
    // elements. This also upholds the rule that a VECTOR tag comes with a non-null vec_.
    if (type_ != Type::VECTOR) {
        clear();
        type_ = Type::VECTOR;
        vec_ = std::make_unique<ValueVector>();
    }
    return *vec_;
}

const ValueMap& Value::asValueMap() const { return map_ ? *map_ : kEmptyMap; }

ValueMap& Value::asValueMap() {
    if (type_ != Type::MAP) {
        clear();
        type_ = Type::MAP;
        map_ = std::make_unique<ValueMap>();
    }
    return *map_;
}

bool Value::operator==(const Value& o) const {
    // Kinds are not converted for comparison: integer 1 differs from double 1.0. Matching tags
    // also make the container dereferences below valid.
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::NONE:
            return true;
        case Type::BOOLEAN:
            return num_.b == o.num_.b;
        case Type::INTEGER:
            return num_.i == o.num_.i;
        case Type::DOUBLE:
            return num_.d == o.num_.d;
        case Type::STRING:
            return str_ == o.str_;
        case Type::VECTOR:
            return *vec_ == *o.vec_;
        case Type::MAP:
            return *map_ == *o.map_;
    }
    return false;
}

}  // namespace eng
