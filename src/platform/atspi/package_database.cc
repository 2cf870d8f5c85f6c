#include "platform/atspi/package_database.h"

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <string_view>

namespace dashbridge {
namespace {

std::string_view lastComponent(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool sameFile(const std::string& path, const struct stat& file) {
  struct stat other {};
  return stat(path.c_str(), &other) == 0 && other.st_dev == file.st_dev &&
         other.st_ino == file.st_ino;
}

std::vector<std::string> linesOf(const std::string& list) {
  std::ifstream in(list);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

bool listsFile(const std::vector<std::string>& lines, std::string_view name,
               const struct stat& file) {
  for (const std::string& line : lines) {
    if (lastComponent(line) == name && sameFile(line, file)) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> PackageDatabase::packageFilesOf(const std::string& file) {
  return listedLines(file, lastComponent(file));
}

std::optional<std::string> PackageDatabase::packageOf(const std::string& file,
                                                      std::string_view name) {
  if (listedLines(file, name).empty()) return std::nullopt;
  std::string_view list = lastComponent(lastList_);
  std::string package(list.substr(0, list.size() - 5));  // without ".list"
  return package.substr(0, package.find(':'));
}

std::vector<std::string> PackageDatabase::listedLines(const std::string& file,
                                                      std::string_view name) {
  struct stat wanted {};
  if (stat(file.c_str(), &wanted) != 0) return {};
  if (!lastList_.empty()) {
    std::vector<std::string> lines = linesOf(lastList_);
    if (listsFile(lines, name, wanted)) return lines;
  }
  DIR* folder = opendir(infoFolder_.c_str());
  if (folder == nullptr) return {};
  std::vector<std::string> found;
  while (dirent* item = readdir(folder)) {
    std::string_view entry = item->d_name;
    if (entry.size() <= 5 || entry.substr(entry.size() - 5) != ".list") continue;
    std::string list = infoFolder_ + "/" + item->d_name;
    std::vector<std::string> lines = linesOf(list);
    if (listsFile(lines, name, wanted)) {
      lastList_ = list;
      found = std::move(lines);
      break;
    }
  }
  closedir(folder);
  return found;
}

}  // namespace dashbridge
