// The ini reader: lookups of any section and key, into buffers of any length, in any contents.
#include "engine/KIniReader.h"
#include "tests/fuzz/Harness.h"

#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    std::string section = input.ConsumeRandomLengthString(300);
    std::string key = input.ConsumeRandomLengthString(300);
    long length = input.ConsumeIntegralInRange<long>(-1, 400);
    std::vector<char> contents = input.ConsumeRemainingBytes<char>();
    KIniReader ini;
    bool loaded = ini.loadFromMemory(contents.data(), contents.size());
    FUZZ_CHECK(loaded == !contents.empty());
    // Guard bytes on both sides show a write outside the buffer even where the sanitizer's
    // redzone would not.
    std::vector<char> buffer(static_cast<size_t>(length > 0 ? length : 0) + 2, '#');
    bool found = ini.getString(section.c_str(), key.c_str(), buffer.data() + 1, length);
    FUZZ_CHECK(buffer.front() == '#' && buffer.back() == '#');
    if (found) FUZZ_CHECK(std::memchr(buffer.data() + 1, 0, static_cast<size_t>(length)));
    ini.getValue(section.c_str(), key.c_str());
    return 0;
}
