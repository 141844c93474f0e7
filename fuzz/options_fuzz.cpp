// The command line: the input's NUL-separated words are the arguments.
// Every file the options name is made relative (no '/'), and the target
// runs in a folder of its own, so nothing outside it is read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/common/options.h"
#include "fuzz_sandbox.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    topple::fuzz::EnterSandbox("options");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words{"topple"};
    std::string word;
    for (size_t i = 0; i < size && words.size() < 64; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\0') {
            words.push_back(word);
            word.clear();
        } else {
            word.push_back(c == '/' ? '_' : c);
        }
    }
    words.push_back(word);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    topple::Options options;
    const int code = topple::ParseOptions(static_cast<int>(words.size()), argv.data(), options);
    if (code != -1 && code != 0 && code != 2) std::abort();
    return 0;
}
