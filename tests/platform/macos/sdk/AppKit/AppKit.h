// Compile-check stand-in for AppKit: only the classes and methods the macOS binding uses,
// written from Apple's public documentation. Not for a real build.
#ifndef DASHBRIDGE_SDK_STANDIN_APPKIT_H_
#define DASHBRIDGE_SDK_STANDIN_APPKIT_H_

#include <Foundation/Foundation.h>

#pragma clang assume_nonnull begin

@interface NSRunningApplication : NSObject
@property(nullable, readonly, copy) NSString* bundleIdentifier;
@property(readonly) pid_t processIdentifier;
@end

@interface NSWorkspace : NSObject
@property(class, readonly, strong) NSWorkspace* sharedWorkspace;
- (nullable NSURL*)URLForApplicationToOpenURL:(NSURL*)url;
- (BOOL)openURL:(NSURL*)url;
@property(nullable, readonly, strong) NSRunningApplication* frontmostApplication;
@end

#pragma clang assume_nonnull end

#endif  // DASHBRIDGE_SDK_STANDIN_APPKIT_H_
