#ifndef DASHBRIDGE_FUZZ_SAMPLE_DESKTOP_H_
#define DASHBRIDGE_FUZZ_SAMPLE_DESKTOP_H_

#include <memory>

#include "platform/simulated/world_file.h"

// The built-in sample desktop, loaded once with its call log off. A target copies it for
// each input, which keeps an input fast, and a press changes only the copy.
inline const dashbridge::SimulatedDesktop& sampleDesktop() {
  static const std::unique_ptr<dashbridge::SimulatedDesktop> sample = [] {
    std::unique_ptr<dashbridge::SimulatedDesktop> loaded = dashbridge::loadBuiltInSample();
    loaded->recordCalls = false;
    return loaded;
  }();
  return *sample;
}

#endif  // DASHBRIDGE_FUZZ_SAMPLE_DESKTOP_H_
