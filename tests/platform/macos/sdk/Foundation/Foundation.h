// Compile-check stand-in for Foundation: only the classes and methods the macOS binding
// uses, written from Apple's public documentation. Not for a real build.
#ifndef DASHBRIDGE_SDK_STANDIN_FOUNDATION_H_
#define DASHBRIDGE_SDK_STANDIN_FOUNDATION_H_

#include <sys/types.h>

#include <CoreFoundation/CoreFoundation.h>

#define nil nullptr
typedef signed char BOOL;
#define YES ((BOOL)1)
#define NO ((BOOL)0)
typedef long NSInteger;
typedef unsigned long NSUInteger;
typedef double NSTimeInterval;

#pragma clang assume_nonnull begin

__attribute__((objc_root_class))
@interface NSObject
+ (instancetype)alloc;
- (instancetype)init;
@end

typedef NSUInteger NSStringEncoding;
enum { NSUTF8StringEncoding = 4 };

@interface NSString : NSObject
- (nullable instancetype)initWithBytes:(const void*)bytes
                                length:(NSUInteger)len
                              encoding:(NSStringEncoding)encoding;
@property(nullable, readonly) const char* UTF8String;
@end

@interface NSURL : NSObject
+ (nullable instancetype)URLWithString:(NSString*)URLString;
@property(nullable, readonly, copy) NSString* absoluteString;
@end

@interface NSBundle : NSObject
- (nullable instancetype)initWithURL:(NSURL*)url;
@property(nullable, readonly, copy) NSString* bundleIdentifier;
@end

@interface NSDate : NSObject
+ (instancetype)dateWithTimeIntervalSinceNow:(NSTimeInterval)secs;
@end

@interface NSTimer : NSObject
+ (NSTimer*)timerWithTimeInterval:(NSTimeInterval)interval
                          repeats:(BOOL)repeats
                            block:(void (^)(NSTimer* timer))block;
@property(copy) NSDate* fireDate;
- (void)invalidate;
@end

typedef NSString* NSRunLoopMode;
extern NSRunLoopMode const NSDefaultRunLoopMode;

@interface NSRunLoop : NSObject
@property(class, readonly, strong) NSRunLoop* currentRunLoop;
- (void)addTimer:(NSTimer*)timer forMode:(NSRunLoopMode)mode;
- (void)runUntilDate:(NSDate*)limitDate;
@end

#pragma clang assume_nonnull end

#endif  // DASHBRIDGE_SDK_STANDIN_FOUNDATION_H_
