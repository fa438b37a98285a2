#include "formats/native/NativeWrite.h"

namespace tlm {

NativeEdit PlanNativeTagWrite(const File&, const NativeTexts&) {
  NativeEdit edit;
  edit.Kept = NativeKept::NotTagged;
  return edit;
}

bool ApplyNativeEdit(File&, const NativeEdit&) { return false; }

}  // namespace tlm
