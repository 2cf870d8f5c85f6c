#include "platform/url.h"

#include <uriparser/Uri.h>

namespace dashbridge {
namespace {

std::optional<std::string> part(const UriTextRangeA& range) {
  if (range.first == nullptr) return std::nullopt;
  return std::string(range.first, range.afterLast);
}

// Frees the parser's structure on every path out of parse().
struct ParsedUri {
  UriUriA uri{};
  ~ParsedUri() { uriFreeUriMembersA(&uri); }
};

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
  if (text.empty()) return std::nullopt;
  Url url;
  url.text_ = std::string(text);
  ParsedUri parsed;
  const char* error = nullptr;
  const char* begin = url.text_.data();
  if (uriParseSingleUriExA(&parsed.uri, begin, begin + url.text_.size(), &error) != URI_SUCCESS) {
    return std::nullopt;
  }
  const UriUriA& uri = parsed.uri;
  url.scheme_ = part(uri.scheme).value_or("");
  if (std::optional<std::string> userInfo = part(uri.userInfo)) {
    size_t colon = userInfo->find(':');
    url.user_ = userInfo->substr(0, colon);
    if (colon != std::string::npos) url.password_ = userInfo->substr(colon + 1);
  }
  url.host_ = part(uri.hostText);
  url.port_ = part(uri.portText);
  if (uri.pathHead != nullptr || uri.absolutePath) {
    for (const UriPathSegmentA* segment = uri.pathHead; segment; segment = segment->next) {
      if (segment != uri.pathHead || uri.absolutePath || url.host_) url.path_ += '/';
      url.path_.append(segment->text.first, segment->text.afterLast);
    }
    if (uri.pathHead == nullptr) url.path_ = "/";
  }
  url.query_ = part(uri.query);
  url.fragment_ = part(uri.fragment);
  return url;
}

}  // namespace dashbridge
