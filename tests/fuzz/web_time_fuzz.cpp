// libFuzzer target for the web-time service's answer: any body is either refused or gives a
// whole number of seconds of at most 10 digits, the same answer every time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "download/HttpDownLoadingHelperClass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    int64_t seconds = -1, again = -1;
    const bool ok = HttpDownLoadingHelperClass::readWebTime_fuc(body, &seconds);
    fuzz::check(HttpDownLoadingHelperClass::readWebTime_fuc(body, &again) == ok);
    if (ok) {
        fuzz::check(seconds == again);
        fuzz::check(seconds >= 0 && seconds <= 9999999999LL);
    }
    return 0;
}
