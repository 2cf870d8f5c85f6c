// The screen lock as the macOS binding reads it from CGSessionCopyCurrentDictionary.

#include "platform/macos/macos_session.h"

#include <string>

#include "binding_fixture.h"

namespace dashbridge {
namespace {

using MacSessionTest = MacBindingTest;

// Serves one world per case, alike but for the session entry, and compares what MacSession
// reports: a number 1 or the text "true" must not count as locked. The ownership check after each
// read notices a session dictionary that was not released.
TEST_F(MacSessionTest, OnlyTheBooleanTrueLocks) {
  struct Case {
    const char* what;
    const char* session;
    bool locked;
  } cases[] = {
      {"no graphical login", "null", false},
      {"no entry", R"({"kCGSSessionOnConsoleKey": true})", false},
      {"the entry true", R"({"CGSSessionScreenIsLocked": true})", true},
      {"the entry false", R"({"CGSSessionScreenIsLocked": false})", false},
      {"the entry a number", R"({"CGSSessionScreenIsLocked": 1})", false},
      {"the entry a text", R"({"CGSSessionScreenIsLocked": "true"})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case gives {"format": 1, "session": null}; serving it also ends the previous
    // case's world.
    serve(std::string(R"({"format": 1, "session": )") + c.session + "}");
    EXPECT_EQ(MacSession().screenLocked(), c.locked);
    mac_->checkOwnership({}, "after reading the session");
  }
}

}  // namespace
}  // namespace dashbridge
