// CFURL: a URL's own text and, for a relative URL, its base; CFURLCopyAbsoluteURL
// resolves the one against the other as RFC 3986 section 5.2 does.

#include "cf_objects.h"

using dashbridge::macos_runtime::kUrlType;
using dashbridge::macos_runtime::ledger;

namespace {

struct UrlParts {
  std::optional<std::string> scheme;
  std::optional<std::string> authority;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

bool isSchemeCharacter(char c, bool first) {
  bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

UrlParts split(std::string_view text) {
  UrlParts parts;
  size_t colon = text.find(':');
  if (colon != std::string_view::npos && colon > 0) {
    bool scheme = true;
    for (size_t i = 0; i < colon; ++i) scheme = scheme && isSchemeCharacter(text[i], i == 0);
    if (scheme) {
      parts.scheme = std::string(text.substr(0, colon));
      text.remove_prefix(colon + 1);
    }
  }
  if (size_t hash = text.find('#'); hash != std::string_view::npos) {
    parts.fragment = std::string(text.substr(hash + 1));
    text = text.substr(0, hash);
  }
  if (size_t question = text.find('?'); question != std::string_view::npos) {
    parts.query = std::string(text.substr(question + 1));
    text = text.substr(0, question);
  }
  if (text.substr(0, 2) == "//") {
    size_t slash = text.find('/', 2);
    parts.authority =
        std::string(text.substr(2, slash == std::string_view::npos ? slash : slash - 2));
    text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
  }
  parts.path = std::string(text);
  return parts;
}

// RFC 3986 section 5.2.4.
std::string withoutDotSegments(std::string input) {
  std::string output;
  while (!input.empty()) {
    if (input.rfind("../", 0) == 0) {
      input.erase(0, 3);
    } else if (input.rfind("./", 0) == 0) {
      input.erase(0, 2);
    } else if (input.rfind("/./", 0) == 0) {
      input.erase(0, 2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.rfind("/../", 0) == 0 || input == "/..") {
      input = input == "/.." ? "/" : input.substr(3);
      size_t last = output.rfind('/');
      output.erase(last == std::string::npos ? 0 : last);
    } else if (input == "." || input == "..") {
      input.clear();
    } else {
      size_t next = input.find('/', input[0] == '/' ? 1 : 0);
      output += input.substr(0, next);
      input.erase(0, next == std::string::npos ? input.size() : next);
    }
  }
  return output;
}

std::string joined(const UrlParts& parts) {
  std::string text;
  if (parts.scheme) text += *parts.scheme + ":";
  if (parts.authority) text += "//" + *parts.authority;
  text += parts.path;
  if (parts.query) text += "?" + *parts.query;
  if (parts.fragment) text += "#" + *parts.fragment;
  return text;
}

// RFC 3986 section 5.2.2, with the merge of 5.2.3.
std::string resolved(std::string_view baseText, std::string_view referenceText) {
  UrlParts base = split(baseText);
  UrlParts reference = split(referenceText);
  UrlParts target;
  target.fragment = reference.fragment;
  if (reference.scheme) {
    target = reference;
    target.path = withoutDotSegments(reference.path);
    return joined(target);
  }
  target.scheme = base.scheme;
  if (reference.authority) {
    target.authority = reference.authority;
    target.path = withoutDotSegments(reference.path);
    target.query = reference.query;
    return joined(target);
  }
  target.authority = base.authority;
  if (reference.path.empty()) {
    target.path = base.path;
    target.query = reference.query ? reference.query : base.query;
    return joined(target);
  }
  if (reference.path[0] == '/') {
    target.path = withoutDotSegments(reference.path);
  } else if (base.authority && base.path.empty()) {
    target.path = withoutDotSegments("/" + reference.path);
  } else {
    size_t last = base.path.rfind('/');
    std::string merged = last == std::string::npos ? "" : base.path.substr(0, last + 1);
    target.path = withoutDotSegments(merged + reference.path);
  }
  target.query = reference.query;
  return joined(target);
}

// The absolute text of `url`: its own, or resolved against its base's absolute text.
std::string absoluteText(const __CFURL& url) {
  std::string own = dashbridge::macos_runtime::utf8(url.text);
  return url.base == nullptr ? own : resolved(absoluteText(*url.base), own);
}

}  // namespace

extern "C" {

CFTypeID CFURLGetTypeID(void) { return kUrlType; }

// A URL without a base is already absolute in this sense and is handed back retained.
CFURLRef CFURLCopyAbsoluteURL(CFURLRef relativeURL) {
  const __CFURL* url = ledger().useAs<__CFURL>(relativeURL, "CFURLCopyAbsoluteURL");
  if (url == nullptr) return nullptr;
  if (url->base == nullptr) {
    ledger().retain(relativeURL);
    return relativeURL;
  }
  auto text = dashbridge::macos_runtime::utf16(absoluteText(*url));
  if (!text) return nullptr;
  return ledger().make<__CFURL>("CFURLCopyAbsoluteURL", std::move(*text), nullptr);
}

CFStringRef CFURLGetString(CFURLRef anURL) {
  const __CFURL* url = ledger().useAs<__CFURL>(anURL, "CFURLGetString");
  return url == nullptr ? nullptr : url->string;
}

}  // extern "C"

__CFURL::__CFURL(std::u16string text, const __CFURL* base)
    : Object(kUrlType), text(std::move(text)), base(base) {
  // The string belongs to the URL: made now, held by it, owned by no caller.
  string = ledger().makeHeld<__CFString>("CFURLGetString", this->text);
  if (base != nullptr) ledger().hold(*base);
}

bool __CFURL::equals(const Object& other) const {
  const auto& url = static_cast<const __CFURL&>(other);
  if (text != url.text || (base == nullptr) != (url.base == nullptr)) return false;
  return base == nullptr || base->equals(*url.base);
}

CFHashCode __CFURL::hash() const { return std::hash<std::u16string>{}(text); }

std::string __CFURL::describe() const {
  return "CFURL \"" + dashbridge::macos_runtime::utf8(text) + "\"";
}

void __CFURL::lastReleased() {
  ledger().drop(*string);
  if (base != nullptr) ledger().drop(*base);
}
