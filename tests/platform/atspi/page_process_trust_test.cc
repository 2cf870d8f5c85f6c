/*
 * Decides which processes count as the browser's own helpers, tried on a made-up system of
 * programs, dpkg records and /proc entries under a temporary folder. Trust takes two things
 * together: a parent chain leading to the browser, and an executable belonging to a package the
 * browser depends on, directly or through another. Most cases break one of these conditions while
 * the rest looks right. SetUp must build the tree before PageProcessTrust is given its two
 * folders.
 */
#include "platform/atspi/page_process_trust.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace dashbridge {
namespace {

namespace fs = std::filesystem;

// A fake system in a temporary folder: a browser whose package depends on an engine's
// (Pre-Depends, with a version and an architecture), which depends on a proxy's; an
// interpreter among the dependencies, a package that is none, a copy of the engine's
// program; and processes in and out of the browser's tree, as /proc shows them.
class PageProcessTrustTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart, and removing the folder first clears what an
    // aborted run with the same id left.
    root_ = fs::path(::testing::TempDir()) / ("page_process_trust_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    for (const char* folder : {"usr/bin", "usr/lib/engine", "opt", "dpkg/info", "proc"}) {
      fs::create_directories(root_ / folder);
    }
    for (const char* program : {"usr/bin/browser", "usr/lib/engine/web-process", "usr/bin/proxy",
                                "usr/bin/python3.11", "usr/bin/other"}) {
      // Each program's content is its own path, so no two differ in place alone, except for the
      // copy made next.
      std::ofstream(root_ / program) << program;
    }
    // Same bytes, but a path that no package lists.
    fs::copy_file(root_ / "usr/lib/engine/web-process", root_ / "opt/web-process");
    list("browser", "/usr/bin/browser");
    // The list's file name carries an architecture while the status entry says plain "engine"; the
    // two have to be matched.
    list("engine:amd64", "/usr/lib/engine/web-process");
    list("proxy", "/usr/bin/proxy");
    list("python3.11-minimal", "/usr/bin/python3.11");
    list("other", "/usr/bin/other");
    // "engine:any (= 2.50)" has to be reduced to "engine", and python3.11-minimal is one of two
    // alternatives. The package `other` depends on the browser, which is the wrong direction and
    // must not make it a dependency.
    std::ofstream(root_ / "dpkg/status")
        << "Package: browser\nStatus: install ok installed\n"
           "Depends: libc6 (>= 2.34), python3.11-minimal | python3\n"
           "Pre-Depends: engine:any (= 2.50)\n\n"
           "Package: engine\nDepends: proxy\n\n"
           "Package: other\nDepends: browser\n";
    process(10, "browser", 1, "usr/bin/browser");
    process(20, "web process", 10, "usr/lib/engine/web-process");
    process(21, "proxy", 20, "usr/bin/proxy");
    process(30, "outside", 1, "usr/lib/engine/web-process");
    process(31, "copy", 10, "opt/web-process");
    process(32, "interpreter", 10, "usr/bin/python3.11");
    process(33, "other", 10, "usr/bin/other");
    // The stat line reads "34 (x) S 10) S 1 1 1 0". Cut at the first closing parenthesis the
    // parent would be 10, the browser; cut at the last it is 1.
    process(34, "x) S 10", 1, "usr/lib/engine/web-process");
  }
  void TearDown() override { fs::remove_all(root_); }

  void list(const std::string& package, const std::string& file) {
    // The listed path includes the temporary root, because the exe link resolves to a path below
    // it.
    std::ofstream(root_ / "dpkg/info" / (package + ".list")) << "/.\n"
                                                             << root_.string() + file << "\n";
  }
  void process(int pid, const std::string& name, int parent, const std::string& executable) {
    fs::path folder = root_ / "proc" / std::to_string(pid);
    fs::create_directories(folder);
    std::ofstream(folder / "stat") << pid << " (" << name << ") S " << parent << " 1 1 0\n";
    fs::create_symlink(root_ / executable, folder / "exe");
  }

  fs::path root_;
};

TEST_F(PageProcessTrustTest, TrustsOnlyTheBrowsersDescendantsRunningItsDependencies) {
  PageProcessTrust trust((root_ / "proc").string(), (root_ / "dpkg").string());
  struct Case {
    const char* what;
    int process;
    bool trusted;
  };
  // Process 21 is reached by two chains: its parents run 21, 20, 10, and its package follows from
  // browser to engine to proxy. Process 99 has no folder under proc, so nothing can be read of it.
  const Case cases[] = {
      {"the web process, a child running the engine's program", 20, true},
      {"the proxy below it, of a dependency's dependency", 21, true},
      {"the engine's program outside the browser's tree", 30, false},
      {"a copy of the engine's program elsewhere", 31, false},
      {"an interpreter of a dependency", 32, false},
      {"a program of a package the browser does not depend on", 33, false},
      {"a name that poses as a parent link", 34, false},
      {"the browser itself", 10, false},
      {"a process that is not there", 99, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(trust.trusts(10, c.process), c.trusted);
  }
}

}  // namespace
}  // namespace dashbridge
