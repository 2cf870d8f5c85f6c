// Stand-in declarations of Core Graphics: only those the macOS binding uses,
// written from Apple's public documentation, and defined by the stand-in runtime of
// tests/platform/macos/runtime/. Not for a real build.
#ifndef DASHBRIDGE_SDK_STANDIN_COREGRAPHICS_H_
#define DASHBRIDGE_SDK_STANDIN_COREGRAPHICS_H_

#include <CoreFoundation/CoreFoundation.h>

#ifdef __cplusplus
extern "C" {
#endif

// The current login's properties; the caller owns the result, which is NULL outside a
// graphical login.
CFDictionaryRef CGSessionCopyCurrentDictionary(void);

#ifdef __cplusplus
}
#endif

#endif  // DASHBRIDGE_SDK_STANDIN_COREGRAPHICS_H_
