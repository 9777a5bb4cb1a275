/*
 * Resize must run before the first Show: it fetches the pixels the scaler writes into and makes
 * the next Put cover the whole window.
 */
#include "host/desktop/window/cpu_presenter.h"

namespace host {

void CpuPresenter::Resize() {
  pixels_ = Reshape();
  scaler_.Configure(pixels_.area);
  whole_ = true;
}

void CpuPresenter::Show(const IndexedPicture& picture, const PictureChanges& changes) {
  BeginWrite();
  const std::vector<Rect>& written = scaler_.Scale(picture, changes, pixels_.data, pixels_.pitch);
  Put(written, whole_);
  whole_ = false;
}

}  // namespace host
