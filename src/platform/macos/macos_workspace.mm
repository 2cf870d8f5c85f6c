#include "platform/macos/macos_workspace.h"

#import <AppKit/AppKit.h>
#import <Foundation/Foundation.h>

#include <string_view>

// Built with automatic reference counting. Each entry point drains its own autorelease
// pool, since the bridge's thread has none of its own.

namespace dashbridge {
namespace {

NSString* nsString(std::string_view text) {
  return [[NSString alloc] initWithBytes:text.data()
                                  length:text.size()
                                encoding:NSUTF8StringEncoding];
}

std::optional<std::string> text(NSString* string) {
  const char* bytes = string == nil ? nullptr : string.UTF8String;
  if (bytes == nullptr) return std::nullopt;
  return std::string(bytes);
}

NSURL* nsURL(std::string_view text) {
  NSString* string = nsString(text);
  return string == nil ? nil : [NSURL URLWithString:string];
}

}  // namespace

std::optional<std::string> MacWorkspace::applicationToOpen(const Url& url) {
  @autoreleasepool {
    NSURL* target = nsURL(url.text());
    if (target == nil) return std::nullopt;
    NSURL* application = [NSWorkspace.sharedWorkspace URLForApplicationToOpenURL:target];
    if (application == nil) return std::nullopt;
    return text(application.absoluteString);
  }
}

std::optional<Bundle> MacWorkspace::bundleAt(const std::string& location) {
  @autoreleasepool {
    NSURL* url = nsURL(location);
    if (url == nil) return std::nullopt;
    NSBundle* bundle = [[NSBundle alloc] initWithURL:url];
    if (bundle == nil) return std::nullopt;
    return Bundle{text(bundle.bundleIdentifier)};
  }
}

bool MacWorkspace::open(const Url& url) {
  @autoreleasepool {
    NSURL* target = nsURL(url.text());
    return target != nil && [NSWorkspace.sharedWorkspace openURL:target];
  }
}

std::optional<RunningApplication> MacWorkspace::frontmostApplication() {
  @autoreleasepool {
    NSRunningApplication* frontmost = NSWorkspace.sharedWorkspace.frontmostApplication;
    if (frontmost == nil) return std::nullopt;
    return RunningApplication{text(frontmost.bundleIdentifier), frontmost.processIdentifier};
  }
}

}  // namespace dashbridge
