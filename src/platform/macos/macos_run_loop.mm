#include "platform/macos/macos_run_loop.h"

#import <Foundation/Foundation.h>

namespace dashbridge {

void MacRunLoop::runFor(double seconds) {
  @autoreleasepool {
    // runUntilDate: returns at once when the loop has no input source or timer, which is
    // the usual state of a command-line process; a timer that fires at the end keeps the
    // loop turning for the whole wait.
    NSTimer* end = [NSTimer timerWithTimeInterval:seconds
                                          repeats:NO
                                            block:^(NSTimer*){
                                            }];
    NSRunLoop* loop = NSRunLoop.currentRunLoop;
    [loop addTimer:end forMode:NSDefaultRunLoopMode];
    [loop runUntilDate:end.fireDate];
    [end invalidate];
  }
}

}  // namespace dashbridge
