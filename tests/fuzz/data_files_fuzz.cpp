// libFuzzer target for the data files read from outside: CSV tables, text files (XML),
// the configuration (JSON) and Base64 protected values. The first byte picks the reader; the
// rest is the file. Every input must parse or fall back without a crash and keep the readers'
// invariants. Built by the fuzz preset (see tests/fuzz/README.md).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "data/CStrinCfgClass.h"
#include "data/GCCsvHelperClass.h"
#include "services/FileUtils.h"
#include "state/GameInitManagerClass.h"
#include "state/LumoDataCodec.h"

namespace {

using fuzz::check;

void writeFile(const std::string& relative, const std::string& bytes) {
    static const bool made = std::filesystem::create_directories(fuzz::scratchDir() + "data");
    (void)made;
    fuzz::writeScratchFile(relative, bytes);
}

void fuzzCsv(const std::string& text) {
    writeFile("data/t.csv", text);
    GCCsvHelperClass csv;
    const bool read = csv.openAndResolveFile_fuc("data/t.csv");
    check(read == !text.empty());
    unsigned widest = 0;
    for (unsigned r = 0; r < csv.getRowCount(); ++r) {
        for (unsigned c = 0; c <= csv.getColumnCount(); ++c) {
            const char* cell = csv.getData(r, c);
            check(cell != nullptr);
            if (*cell != '\0') widest = std::max(widest, c + 1);
        }
    }
    check(widest <= csv.getColumnCount());
    check(*csv.getData(csv.getRowCount(), 0) == '\0');
    // A split line never yields more text than it had.
    std::vector<std::string> lines;
    csv.rowSplit_fuc(lines, text, '\n');
    for (const std::string& line : lines) {
        check(!line.empty());
        std::vector<std::string> fields;
        csv.fieldSplit_fuc(fields, line);
        size_t total = 0;
        for (const std::string& f : fields) total += f.size();
        check(total <= line.size());
    }
}

void fuzzTexts(const std::string& text) {
    writeFile("data/s.xml", text);
    CStrinCfgClass::setStringFile_fuc("data/s.xml");
    CStrinCfgClass::getInstance()->loadString_fuc();
    check(getLocalString_fuc("\x01missing") == "\x01missing");
}

void fuzzConfiguration(const std::string& text) {
    writeFile("data/init.json", text);
    GameInitManagerClass* init = GameInitManagerClass::getInstance();
    init->loadFromFile_fuc("data/init.json");
    check(init->getReviveDiamondCosts_fuc().size() <= 1024);
    check(init->getLotteryRewardTypes_fuc().size() == init->getLotteryRewardValues_fuc().size());
}

void fuzzBase64(const std::string& text) {
    const std::string bytes = lumoParseData_sum(text);
    check(bytes.size() <= text.size() * 3 / 4 + 1);
    check(lumoParseData_old(lumoSaveData_old(bytes)) == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            fuzzCsv(text);
            break;
        case 1:
            fuzzTexts(text);
            break;
        case 2:
            fuzzConfiguration(text);
            break;
        default:
            fuzzBase64(text);
            break;
    }
    return 0;
}
