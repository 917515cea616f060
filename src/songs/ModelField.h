#pragma once
// Declares one model field with its virtual getter and setter pair of the same name.
//
// Models of the game expose every field as `getX`/`setX`, declared in field order, so the slot
// order of the virtual table follows the order in which the fields are written in the class.

/// A value field: `T mName = init;` plus `virtual T getName() const` and `virtual void setName(T)`.
#define TRV_MODEL_FIELD(T, Name, init)              \
  protected:                                        \
    T m##Name = init;                               \
                                                    \
  public:                                           \
    virtual T get##Name() const { return m##Name; } \
    virtual void set##Name(T value) { m##Name = value; }

/// A field passed by const reference (strings): the getter answers a copy-free reference that
/// stays valid until the field is set again.
#define TRV_MODEL_FIELD_REF(T, Name, init)                 \
  protected:                                               \
    T m##Name = init;                                      \
                                                           \
  public:                                                  \
    virtual const T& get##Name() const { return m##Name; } \
    virtual void set##Name(const T& value) { m##Name = value; }
