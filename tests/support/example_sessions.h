#ifndef DASHBRIDGE_TESTS_SUPPORT_EXAMPLE_SESSIONS_H_
#define DASHBRIDGE_TESTS_SUPPORT_EXAMPLE_SESSIONS_H_

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The example worlds of examples/ and their sessions, for tests that run every example
// in-process under changed conditions.

namespace dashbridge {

inline const std::filesystem::path kExamplesFolder = DASHBRIDGE_EXAMPLES;

inline std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

/// The example folders that hold a world and a session, by name, sorted.
inline std::vector<std::string> exampleSessionNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kExamplesFolder)) {
    if (std::filesystem::exists(entry.path() / "world.json") &&
        std::filesystem::exists(entry.path() / "commands.jsonl")) {
      names.push_back(entry.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

/// The example's session followed by every action once more, so the world is read and
/// pressed however its own session ends.
inline std::string sessionWithEveryAction(const std::string& example) {
  std::string session = readWholeFile(kExamplesFolder / example / "commands.jsonl");
  if (!session.empty() && session.back() != '\n') session += '\n';
  return session +
         "{\"action\":\"observe\"}\n{\"action\":\"websites\"}\n"
         "{\"action\":\"collaborations\"}\n{\"action\":\"next-page\"}\n"
         "{\"action\":\"observe\"}\n";
}

/// A test name for an example folder: hyphens become underscores.
inline std::string exampleTestName(std::string name) {
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

}  // namespace dashbridge

#endif  // DASHBRIDGE_TESTS_SUPPORT_EXAMPLE_SESSIONS_H_
