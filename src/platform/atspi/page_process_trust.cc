#include "platform/atspi/page_process_trust.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "platform/atspi/desktop_entries.h"

namespace dashbridge {
namespace {

// Processes nest far less deeply than this; a longer chain is no descent.
constexpr int kMaxAncestors = 64;

std::string trimmed(const std::string& text) {
  std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// The package names of a Depends field: every alternative, without versions or
// architecture qualifiers ("libc6 (>= 2.34), a | b:any" names libc6, a and b).
std::vector<std::string> dependencyNames(const std::string& field) {
  std::vector<std::string> names;
  std::string name;
  bool inVersion = false;
  auto flush = [&] {
    std::string word = trimmed(name);
    word = word.substr(0, word.find(':'));
    if (!word.empty()) names.push_back(word);
    name.clear();
  };
  for (char c : field) {
    if (c == '(') inVersion = true;
    if (!inVersion && (c == ',' || c == '|')) flush();
    if (!inVersion && c != ',' && c != '|' && c != ' ') name += c;
    if (!inVersion && c == ' ') flush();
    if (c == ')') inVersion = false;
  }
  flush();
  return names;
}

// Each installed package's dependencies, from dpkg's status file.
std::map<std::string, std::vector<std::string>> dependenciesIn(const std::string& statusFile) {
  std::map<std::string, std::vector<std::string>> dependencies;
  std::ifstream in(statusFile);
  std::string line;
  std::string package;
  while (std::getline(in, line)) {
    if (line.rfind("Package:", 0) == 0) {
      package = trimmed(line.substr(8));
    } else if (line.rfind("Depends:", 0) == 0 || line.rfind("Pre-Depends:", 0) == 0) {
      std::vector<std::string> names = dependencyNames(line.substr(line.find(':') + 1));
      std::vector<std::string>& all = dependencies[package];
      all.insert(all.end(), names.begin(), names.end());
    }
  }
  return dependencies;
}

}  // namespace

PageProcessTrust::PageProcessTrust(std::string processFolder, std::string dpkgFolder)
    : processFolder_(std::move(processFolder)),
      dpkgFolder_(std::move(dpkgFolder)),
      packages_(dpkgFolder_ + "/info") {}

bool PageProcessTrust::trusts(int browser, int process) {
  if (process == browser || !descends(process, browser)) return false;
  std::string executable = processFolder_ + "/" + std::to_string(process) + "/exe";
  // The kernel's name of the file it runs: an interpreter, or the dynamic loader (which
  // runs any program it is handed), tells nothing of which program runs.
  char target[4096];
  ssize_t length = readlink(executable.c_str(), target, sizeof target - 1);
  if (length <= 0) return false;
  std::string file(target, static_cast<std::size_t>(length));
  std::string name = file.substr(file.rfind('/') + 1);
  if (isInterpreter(file) || name.rfind("ld-linux", 0) == 0 || name.rfind("ld.so", 0) == 0) {
    return false;
  }
  std::optional<std::string> browserPackage = packageRun(browser);
  if (!browserPackage) return false;
  std::optional<std::string> package = packages_.packageOf(executable, name);
  return package && dependencyClosure(*browserPackage).count(*package) != 0;
}

std::optional<std::string> PageProcessTrust::packageRun(int process) {
  std::string executable = processFolder_ + "/" + std::to_string(process) + "/exe";
  std::error_code error;
  std::string file = std::filesystem::read_symlink(executable, error).string();
  if (error) return std::nullopt;
  return packages_.packageOf(executable, file.substr(file.rfind('/') + 1));
}

bool PageProcessTrust::descends(int process, int ancestor) const {
  int current = process;
  for (int step = 0; step < kMaxAncestors; ++step) {
    std::optional<int> parent = parentOf(current);
    if (!parent || *parent <= 0) return false;
    if (*parent == ancestor) return true;
    current = *parent;
  }
  return false;
}

std::optional<int> PageProcessTrust::parentOf(int process) const {
  std::ifstream in(processFolder_ + "/" + std::to_string(process) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  // "PID (NAME) STATE PPID ...": the name may hold anything, parentheses too.
  std::size_t close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(line.substr(close + 1));
  std::string state;
  int parent = 0;
  if (!(rest >> state >> parent)) return std::nullopt;
  return parent;
}

std::set<std::string> PageProcessTrust::dependencyClosure(const std::string& package) const {
  std::map<std::string, std::vector<std::string>> dependencies =
      dependenciesIn(dpkgFolder_ + "/status");
  std::set<std::string> closure = {package};
  std::vector<std::string> pending = {package};
  while (!pending.empty()) {
    std::string next = std::move(pending.back());
    pending.pop_back();
    auto found = dependencies.find(next);
    if (found == dependencies.end()) continue;
    for (const std::string& name : found->second) {
      if (closure.insert(name).second) pending.push_back(name);
    }
  }
  return closure;
}

}  // namespace dashbridge
