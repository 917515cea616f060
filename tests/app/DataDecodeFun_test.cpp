// The picture descrambling hook, on its own and as start-up installs it in FileUtils.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/DataDecodeFun.h"
#include "services/FileUtils.h"
#include "support/TestDataDir.h"

namespace {

using trevalon_test::testDataDir;

using Bytes = std::vector<unsigned char>;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// XOR with one mask is its own inverse, so the same call both scrambles and restores; data comes
// in by value, leaving the caller's bytes as they were.
Bytes xorAll(Bytes data, unsigned char mask) {
    for (auto& b : data) b ^= mask;
    return data;
}

// Builds what the hook must undo: every payload byte XORed with the key's low byte, then the
// 12-byte trailer appended unmasked, so it reads the same whatever the key.
Bytes scramble(const Bytes& plain, uint32_t key) {
    Bytes out = xorAll(plain, static_cast<unsigned char>(key & 0xFF));
    const std::string trailer = "dataencrypto";
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

// A small PNG-like payload: signature bytes, a zero and a byte with the high bit set.
const Bytes kPlain = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0xFF, 0x42};

struct HookCase {
    const char* what;
    Bytes input;
    // Key handed to the hook, which need not be the one that scrambled the input. With 0x10 in the
    // input and 0x91 here, each byte ends up XORed with 0x10 ^ 0x91 = 0x81.
    uint32_t key;
    Bytes expected;  // bytes [0, length) after the hook
};

TEST(DataDecodeFun, HookStripsTrailerAndXorsOnlyScrambledData) {
    const std::vector<HookCase> cases = {
        {"scrambled payload", scramble(kPlain, 0x91), 0x91, kPlain},
        {"only the key's low byte counts", scramble(kPlain, 0x91), 0x5A3C7E91u, kPlain},
        {"plain data is left alone", kPlain, 0x91, kPlain},
        {"trailer alone gives empty data", bytesOf("dataencrypto"), 0x91, Bytes{}},
        {"shorter than the trailer", bytesOf("taencrypto"), 0x91, bytesOf("taencrypto")},
        {"trailer differs in case", bytesOf("xyzDataencrypto"), 0x91, bytesOf("xyzDataencrypto")},
        {"empty data", Bytes{}, 0x91, Bytes{}},
        // The hook checks only the trailer: another key still strips and XORs.
        {"other key is still applied", scramble(kPlain, 0x10), 0x91, xorAll(kPlain, 0x10 ^ 0x91)},
    };
    for (const auto& c : cases) {
        Bytes buffer = c.input;
        uint32_t length = static_cast<uint32_t>(buffer.size());
        // The length is read and written back while the vector keeps its size: scrambled kPlain
        // goes in as 23 bytes and comes out as 11. Only the first length bytes are compared, as
        // the old trailer space is no longer data.
        tuk_DataDecodeFun("ignored.png", buffer.data(), &length, c.key);
        Bytes result(buffer.begin(), buffer.begin() + length);
        EXPECT_EQ(result, c.expected) << c.what;
    }
}

TEST(DataDecodeFun, HookToleratesNullPointers) {
    // Longer than the 12-byte trailer, so a check for short data alone would not keep the hook
    // from reading the null buffer.
    uint32_t length = 20;
    tuk_DataDecodeFun("x.png", nullptr, &length, 0x91);
    EXPECT_EQ(length, 20u);
    unsigned char byte = 1;
    tuk_DataDecodeFun("x.png", &byte, nullptr, 0x91);
    EXPECT_EQ(byte, 1);
}

// The descrambled text is 17 of the buffer's 29 bytes, so a terminator fits at index 17, where the
// trailer began. The std::string built from the bare pointer relies on it to stop there.
TEST(DataDecodeFun, PlistVariantTerminatesDescrambledText) {
    const std::string text = "<plist>ok</plist>";
    Bytes buffer = scramble(bytesOf(text), 0x33);
    uint32_t length = static_cast<uint32_t>(buffer.size());
    tuk_DataDecodeFun_plist("a.plist", buffer.data(), &length, 0x33);
    ASSERT_EQ(length, text.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data())), text);

    // Without a trailer the buffer has no spare byte after the text, so length and content must
    // both stay as they are.
    Bytes plain = bytesOf("plain");
    uint32_t plainLength = static_cast<uint32_t>(plain.size());
    tuk_DataDecodeFun_plist("a.plist", plain.data(), &plainLength, 0x33);
    EXPECT_EQ(plainLength, 5u);
    EXPECT_EQ(plain, bytesOf("plain"));
}

// Reads through FileUtils after start-up's registration of the hook and keys.
class InstalledDecodeHook : public ::testing::Test {
protected:
    // FileUtils is shared by the whole process, so the old search paths are saved before being
    // replaced; TearDown puts them back and clears the hook.
    void SetUp() override {
        dir_ = testDataDir();
        std::filesystem::create_directories(dir_);
        fu_ = eng::FileUtils::getInstance();
        oldPaths_ = fu_->getSearchPaths();
        fu_->setSearchPaths({dir_.string()});
        tuk_installDataDecode_fuc(static_cast<uint32_t>(TREVALON_SCRAMBLE_KEY));
    }
    void TearDown() override {
        fu_->setDataDecodeFun({});
        fu_->setSearchPaths(oldPaths_);
        std::filesystem::remove_all(dir_);
    }
    void write(const std::string& name, const Bytes& data) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is read back. Binary mode keeps the 0x0D 0x0A pair in kPlain untouched.
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    std::filesystem::path dir_;
    eng::FileUtils* fu_ = nullptr;
    std::vector<std::string> oldPaths_;
};

TEST_F(InstalledDecodeHook, OnlyLowerCasePngAndJpgAreDescrambled) {
    // Must use the key that SetUp installs, or the first two cases would not come back as kPlain.
    const Bytes scrambled = scramble(kPlain, static_cast<uint32_t>(TREVALON_SCRAMBLE_KEY));
    struct FileCase {
        const char* name;
        Bytes content;
        Bytes expected;
    };
    const std::vector<FileCase> cases = {
        {"picture.png", scrambled, kPlain},
        {"photo.jpg", scrambled, kPlain},
        {"plain.png", kPlain, kPlain},
        {"upper.PNG", scrambled, scrambled},
        {"upper.JPG", scrambled, scrambled},
        {"table.json", scrambled, scrambled},
        {"noextension", scrambled, scrambled},
        {"dot.", scrambled, scrambled},
    };
    for (const auto& c : cases) write(c.name, c.content);
    for (const auto& c : cases) {
        // Found along the search paths, and by absolute path as downloaded files are read.
        EXPECT_EQ(fu_->getDataFromFile(c.name), c.expected) << c.name;
        EXPECT_EQ(fu_->getDataFromFile((dir_ / c.name).string()), c.expected) << c.name << " (absolute)";
    }
}

}  // namespace
