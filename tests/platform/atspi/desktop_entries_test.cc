#include "platform/atspi/desktop_entries.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace dashbridge {
namespace {

namespace fs = std::filesystem;

TEST(ExecProgramTest, FindsTheProgramPastEnvAndItsVariables) {
  struct Case {
    const char* exec;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"chromium %U", "chromium"},
      {"/usr/bin/chromium --force-renderer-accessibility %U", "/usr/bin/chromium"},
      {"env ACCESSIBILITY_ENABLED=1 /usr/bin/chromium %U", "/usr/bin/chromium"},
      {"/usr/bin/env A=1 B=two chromium", "chromium"},
      {"'/opt/my browser/run' %u", "/opt/my browser/run"},
      {"env -u DISPLAY chromium", std::nullopt},
      {"env A=1", std::nullopt},
      {"env", std::nullopt},
      {"", std::nullopt},
      {"\"unterminated", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exec);
    EXPECT_EQ(execProgram(c.exec), c.expected);
  }
}

// A fake system in a temporary folder: a browser package with a launcher script, the
// browser binary, a link to it and an interpreter; another package; files of no package;
// and dpkg's info folder listing the packages.
class EntryExecutablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) /
            ("entry_executables_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    for (const char* folder : {"usr/bin", "usr/lib/browser", "opt", "info"}) {
      fs::create_directories(root_ / folder);
    }
    file("usr/bin/launcher", "#!/bin/sh\nexec /usr/lib/browser/browser \"$@\"\n");
    file("usr/lib/browser/browser", "browser");
    fs::create_symlink("../lib/browser/browser", root_ / "usr/bin/browser-link");
    file("usr/lib/browser/python3.11", "interpreter");
    file("usr/bin/other", "other");
    file("opt/tool", "tool");
    file("opt/wrapper", "#!/bin/sh\n");
    fs::copy_file(root_ / "usr/lib/browser/browser", root_ / "opt/browser-copy");
    // The browser's package lists its launcher below a linked folder, as packages built
    // before the /usr merge list /bin.
    fs::create_symlink("usr/bin", root_ / "bin");
    file("info/browser.list",
         lines({"/.", "/bin", "/bin/launcher", "/usr/bin/browser-link", "/usr/lib/browser",
                "/usr/lib/browser/browser", "/usr/lib/browser/python3.11"}));
    file("info/other:amd64.list", lines({"/usr/bin/other"}));
  }
  void TearDown() override { fs::remove_all(root_); }

  void file(const std::string& path, const std::string& text) {
    std::ofstream(root_ / path) << text;
    fs::permissions(root_ / path, fs::perms::owner_all);
  }
  std::string lines(std::initializer_list<const char*> paths) {
    std::string text;
    for (const char* path : paths) text += root_.string() + path + "\n";
    return text;
  }
  std::string path(const std::string& inside) { return (root_ / inside).string(); }

  fs::path root_;
};

TEST_F(EntryExecutablesTest, AcceptsTheEntrysProgramAndItsPackageOnly) {
  struct Case {
    const char* what;
    std::string exec;
    std::string executable;
    bool expected;
  };
  const std::string launcher = path("usr/bin/launcher");
  const std::string browser = path("usr/lib/browser/browser");
  const Case cases[] = {
      {"the launcher's package holds the browser", launcher + " %U", browser, true},
      {"env and its variables before the launcher",
       "env ACCESSIBILITY_ENABLED=1 " + launcher + " --flag %U", browser, true},
      {"the program itself", path("opt/tool"), path("opt/tool"), true},
      {"a link to the browser, resolved", path("usr/bin/browser-link") + " %u", browser, true},
      {"the browser by the linked folder", path("bin/launcher"), browser, true},
      {"an interpreter of the same package", launcher, path("usr/lib/browser/python3.11"), false},
      {"an interpreter as the entry's program", path("usr/lib/browser/python3.11") + " app.py",
       path("usr/lib/browser/python3.11"), false},
      {"a file of another package", launcher, path("usr/bin/other"), false},
      {"a copy of the browser", launcher, path("opt/browser-copy"), false},
      {"a wrapper of no package admits only itself", path("opt/wrapper"), browser, false},
      {"a program that is not there", path("opt/missing"), browser, false},
      {"env with options", "env -i " + launcher, browser, false},
      {"an executable that is not there", launcher, path("usr/lib/browser/gone"), false},
  };
  EntryExecutables entries(path("info"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(entries.starts(c.exec, c.executable), c.expected);
  }
}

TEST_F(EntryExecutablesTest, FindsTheProgramInPath) {
  std::string saved = getenv("PATH");
  setenv("PATH", (path("opt") + ":" + path("usr/bin") + ":" + saved).c_str(), 1);
  EntryExecutables entries(path("info"));
  EXPECT_TRUE(entries.starts("launcher %U", path("usr/lib/browser/browser")));
  EXPECT_FALSE(entries.starts("wrapper %U", path("usr/lib/browser/browser")));
  setenv("PATH", saved.c_str(), 1);
}

// A real process running the packaged browser file: known by /proc/PID/exe, and no longer
// once that file is deleted (whatever now stands at its path).
TEST_F(EntryExecutablesTest, JudgesARunningProcessByTheFileItRuns) {
  const std::string browser = path("usr/lib/browser/browser");
  fs::copy_file("/bin/sleep", browser, fs::copy_options::overwrite_existing);
  char sleep[] = "sleep", seconds[] = "30";
  char* argv[] = {sleep, seconds, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, browser.c_str(), nullptr, nullptr, argv, environ), 0);
  const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
  EntryExecutables entries(path("info"));
  EXPECT_TRUE(entries.starts(path("usr/bin/launcher"), exe));
  fs::remove(browser);
  fs::copy_file("/bin/sleep", browser);
  EXPECT_FALSE(entries.starts(path("usr/bin/launcher"), exe));
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace
}  // namespace dashbridge
