// Linked into every test executable: installs the hook that turns a programmer
// error into a failure of the test that caused it.
#include "programmer_errors.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace topple::testing {
namespace {

// Turns each reported programmer error into a test failure unless a live ExpectProgrammerError
// takes it. The expectations form a stack linked through outer_, with this pointer at its top, so
// they must end in the reverse order of their creation, as scoped locals do.
ExpectProgrammerError* innermost = nullptr;

class FailOnProgrammerError final : public ::testing::Environment {
public:
    void SetUp() override {
        SetProgrammerErrorHook([](const std::string& message) {
            if (!ExpectProgrammerError::Take(message)) ADD_FAILURE() << "programmer error: " << message;
        });
    }
    void TearDown() override { SetProgrammerErrorHook(nullptr); }
};

// GoogleTest owns and deletes the environment; this initialiser only registers it.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new FailOnProgrammerError);

}  // namespace

ExpectProgrammerError::ExpectProgrammerError(std::string text) : text_(std::move(text)), outer_(innermost) {
    innermost = this;
}

ExpectProgrammerError::~ExpectProgrammerError() {
    innermost = outer_;
    if (messages_.empty()) ADD_FAILURE() << "expected a programmer error containing \"" << text_ << "\"";
}

bool ExpectProgrammerError::Take(const std::string& message) {
    if (!innermost) return false;
    innermost->messages_.push_back(message);
    // A message with the wrong text still counts as taken, so it fails here and not a second time
    // in the hook.
    EXPECT_NE(message.find(innermost->text_), std::string::npos)
        << "programmer error \"" << message << "\" where one containing \"" << innermost->text_ << "\" was expected";
    return true;
}

}  // namespace topple::testing
