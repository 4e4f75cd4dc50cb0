#include "reader/process_holder.h"

namespace corvane {

ProcessHolder& ResultsFileHolder() {
  static ProcessHolder holder;
  return holder;
}

ProcessHolder& DrawingHolder() {
  static ProcessHolder holder;
  return holder;
}

}  // namespace corvane
