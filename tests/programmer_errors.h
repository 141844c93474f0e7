// In the tests every programmer error the game reports fails the running
// test. A test that provokes one on purpose says so for a scope:
//
//     ExpectProgrammerError expect("no scene");
//     engine.LoadScene("Nowhere");
//
// Within the scope each error must contain the text, and at least one must
// arrive before the scope ends.
#pragma once

#include <string>
#include <vector>

namespace topple::testing {

class ExpectProgrammerError {
public:
    explicit ExpectProgrammerError(std::string text);
    ~ExpectProgrammerError();
    ExpectProgrammerError(const ExpectProgrammerError&) = delete;
    ExpectProgrammerError& operator=(const ExpectProgrammerError&) = delete;

    const std::vector<std::string>& messages() const { return messages_; }
    // Called by the hook; the innermost expectation takes the message.
    static bool Take(const std::string& message);

private:
    std::string text_;
    std::vector<std::string> messages_;
    ExpectProgrammerError* outer_;
};

}  // namespace topple::testing
