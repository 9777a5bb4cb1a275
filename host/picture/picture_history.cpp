/*
 * Finds what changed between latched pictures and stamps each changed row and the DAC with a
 * generation number. Compare reads the kept picture and Keep overwrites it, so Compare must run
 * first.
 */
#include "host/picture/picture_history.h"

#include <cstring>

#include "host/picture/same_bytes.h"

namespace host {

// A row stamped 5 has changed for a consumer at generation 4, not for one at 5. A row that changed
// and changed back still counts.
PictureChanges PictureGenerations::Since(uint64_t g) const {
  if (g == 0) return PictureChanges::All();
  PictureChanges changes;
  changes.dac = dac > g;
  for (int y = 0; y < machine::kScreenHeight; ++y) changes.rows[y] = rows[y] > g;
  return changes;
}

PictureChanges PictureHistory::Compare(const machine::Picture& picture,
                                       const PictureChanges& look) const {
  static_assert(machine::kScreenWidth % 8 == 0 && machine::kDacSize % 8 == 0);
  if (fresh_) return PictureChanges::All();
  constexpr int kWidth = machine::kScreenWidth;
  PictureChanges changes;
  changes.dac = look.dac && !SameBytes(picture.dac, picture_.dac.data(), machine::kDacSize);
  for (int y = 0; y < machine::kScreenHeight; ++y) {
    const int at = y * kWidth;
    changes.rows[y] =
        look.rows[y] && !SameBytes(picture.frame + at, picture_.frame.data() + at, kWidth);
  }
  return changes;
}

bool PictureHistory::Keep(const machine::Picture& picture, const PictureChanges& changes) {
  // Cleared even when nothing changed, since the kept picture is now the one to compare with.
  fresh_ = false;
  if (!changes.Any()) return false;
  ++generation_;
  if (changes.dac) {
    std::memcpy(picture_.dac.data(), picture.dac, machine::kDacSize);
    generations_.dac = generation_;
  }
  constexpr int kWidth = machine::kScreenWidth;
  for (int y = 0; y < machine::kScreenHeight; ++y) {
    // Rows not named in `changes` keep their old bytes and stamp, so a difference left out of it
    // goes unrecorded.
    if (!changes.rows[y]) continue;
    std::memcpy(picture_.frame.data() + y * kWidth, picture.frame + y * kWidth, kWidth);
    generations_.rows[y] = generation_;
  }
  return true;
}

}  // namespace host
