#pragma once
// The current language's texts: a map from key to text read from a "strMap.xml" file
// (root element "string", children "item" with the attributes "key" and "value").
#include <string>
#include <unordered_map>

#include "platform/CSingletonClass.h"

class CStrinCfgClass : public CSingletonClass<CStrinCfgClass> {
  public:
    /// Sets the class-wide text file (resource-relative name) that loadString_fuc reads.
    static void setStringFile_fuc(const std::string& path);
    /// The class-wide text file; initially "language/chinese/strMap.xml".
    static const std::string& getStringFile_fuc();

    /// Reads the text file into the map without emptying it first, so a key the file lacks keeps
    /// the text of the file read before. True when the file existed and parsed; false (map
    /// unchanged) when it is missing, over-deep or not XML, or has no "string" element (logged).
    bool loadString_fuc();

    /// The text of key, or null when it has none. The pointer is owned by this object and valid
    /// until the next loadString_fuc.
    const std::string* findString_fuc(const std::string& key) const;

    /// Removes every text (tests).
    void clear_fuc();

  private:
    friend class CSingletonClass<CStrinCfgClass>;
    CStrinCfgClass();

    static std::string& stringFile();
    std::unordered_map<std::string, std::string> strings_;
};

/// The current text of key, or key itself when no text file gave it one. Returned by value.
std::string getLocalString_fuc(const std::string& key);
/// The current text of key, or fallback when no text file gave it one (texts that must read
/// even when the text files are damaged).
std::string getLocalStringOr_fuc(const std::string& key, const std::string& fallback);
