#pragma once
// Heap singleton: created on the first getInstance() and never freed (objects that the Java
// side's callbacks may reach until the very end of the process).

template <typename T>
class CSingletonClass {
  public:
    /// The one instance (owned by the template, never destroyed).
    static T* getInstance() {
        static T* instance = new T();
        return instance;
    }

  protected:
    CSingletonClass() = default;
    ~CSingletonClass() = default;
};
