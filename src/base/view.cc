#include "base/view.h"

namespace dashbridge {

std::string_view viewName(View view) {
  switch (view) {
    case View::owned:
      return "owned";
    case View::collaborations:
      return "collaborations";
    case View::unknown:
      return "unknown";
  }
  return "";
}

}  // namespace dashbridge
