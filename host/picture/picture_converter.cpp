/*
 * Fills a whole RgbPicture, its rows packed without gaps.
 */
#include "host/picture/picture_converter.h"

namespace host {

void ConvertPicture(const machine::Picture& picture, RgbPicture& out) {
  ConvertPicture(picture, out.data(), machine::kScreenWidth);
}

}  // namespace host
