#ifndef DASHBRIDGE_PLATFORM_URL_H_
#define DASHBRIDGE_PLATFORM_URL_H_

#include <optional>
#include <string>
#include <string_view>

namespace dashbridge {

/// A parsed URL reference (RFC 3986). Parts are reported as written: the host keeps its
/// letter case, the path is not decoded or normalised, and a part that is present but
/// empty ("https://h/?", "https://h:/") is reported as present.
class Url {
 public:
  /// The URL of `text`, or none when the text is empty or not a URL reference.
  static std::optional<Url> parse(std::string_view text);

  const std::string& text() const { return text_; }
  const std::string& scheme() const { return scheme_; }
  const std::optional<std::string>& user() const { return user_; }
  const std::optional<std::string>& password() const { return password_; }
  const std::optional<std::string>& host() const { return host_; }
  /// The explicit port text, ":443" included; none when the URL names no port.
  const std::optional<std::string>& port() const { return port_; }
  /// "" for "https://h", "/" for "https://h/", "/a/b" for "https://h/a/b".
  const std::string& path() const { return path_; }
  const std::optional<std::string>& query() const { return query_; }
  const std::optional<std::string>& fragment() const { return fragment_; }

  /// Two URLs are equal when their texts are.
  friend bool operator==(const Url& a, const Url& b) { return a.text_ == b.text_; }

 private:
  Url() = default;

  std::string text_;
  std::string scheme_;
  std::optional<std::string> user_;
  std::optional<std::string> password_;
  std::optional<std::string> host_;
  std::optional<std::string> port_;
  std::string path_;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

}  // namespace dashbridge

#endif  // DASHBRIDGE_PLATFORM_URL_H_
