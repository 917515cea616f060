// libFuzzer target for the web-time answer that sets the clock song downloads are signed with.
// Any bytes must give either "no time" or ten leading digits read as seconds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "download/HttpDownLoadingHelperClass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    int64_t seconds = -1;
    if (HttpDownLoadingHelperClass::readWebTime_fuc(body, &seconds)) {
        fuzz::check(seconds >= 0 && seconds <= 9999999999LL);
    } else {
        fuzz::check(seconds == -1);
    }
    return 0;
}
