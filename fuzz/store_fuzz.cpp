// The store file's reader: any bytes are either refused with a reason or
// read into values that write back and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    topple::StoreMap values;
    std::string error;
    if (!topple::DecodeStore(text, values, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    topple::StoreMap again;
    if (!topple::DecodeStore(topple::EncodeStore(values), again, error)) std::abort();
    if (again != values) std::abort();
    return 0;
}
