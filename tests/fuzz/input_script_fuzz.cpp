// libFuzzer target for the input scripts of the headless driver (the game binary reads them
// from a file given on its command line). A script is accepted whole, with every command
// carrying the numbers its kind needs, or refused with "line N: reason" and no commands.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "testing/InputScript.h"

namespace {

using Kind = eng::testing::ScriptCommand::Kind;

// Every kind is listed (no default): a new kind is a compile warning here until its count is.
std::size_t numbersFor(Kind kind) {
    switch (kind) {
        case Kind::Wait:
        case Kind::Video:
        case Kind::Aim:
        case Kind::RealWait:
        case Kind::Music:
            return 1;
        case Kind::Tap:
        case Kind::Press:
        case Kind::Move:
        case Kind::Release:
        case Kind::Resize:
            return 2;
        case Kind::Drag:
            return 5;
        case Kind::Key:
        case Kind::Background:
        case Kind::Foreground:
        case Kind::Dump:
        case Kind::Shot:
        case Kind::Quit:
            return 0;
    }
    return 0;
}

// The last number of these is a duration, never negative.
bool endsInDuration(Kind kind) {
    return kind == Kind::Wait || kind == Kind::Drag || kind == Kind::Video || kind == Kind::Aim ||
           kind == Kind::RealWait || kind == Kind::Music;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::testing::InputScript script;
    std::string error;
    if (!script.parse(text, &error)) {
        fuzz::check(script.commands().empty());
        fuzz::check(error.rfind("line ", 0) == 0);
        return 0;
    }
    int lastLine = 0;
    for (const eng::testing::ScriptCommand& command : script.commands()) {
        fuzz::check(command.line > lastLine);
        lastLine = command.line;
        fuzz::check(command.numbers.size() == numbersFor(command.kind));
        for (float n : command.numbers) fuzz::check(std::isfinite(n));
        if (!command.numbers.empty() && endsInDuration(command.kind)) fuzz::check(command.numbers.back() >= 0.0f);
        // A window size is whole pixels, at least one.
        if (command.kind == Kind::Resize)
            for (float n : command.numbers) fuzz::check(n >= 1.0f && n == std::floor(n));
        if (command.kind == Kind::Dump || command.kind == Kind::Shot || command.kind == Kind::Key)
            fuzz::check(!command.word.empty());
    }
    return 0;
}
