// The last picture latched and, row by row, when it last changed: the one
// place that compares a picture with the one before it. A consumer that has
// taken the picture of generation g asks what changed since, however many
// pictures came between, and looks at those rows alone.
#pragma once

#include <array>
#include <cstdint>

#include "host/picture/picture_converter.h"
#include "machine/board.h"

namespace host {

// Pictures are numbered as they change, from 1; the number of the picture in
// which each row and the DAC last changed.
struct PictureGenerations {
  std::array<uint64_t, machine::kScreenHeight> rows{};
  uint64_t dac = 0;

  // What differs in the newest picture from that of generation g: everything
  // for 0 (none taken yet).
  PictureChanges Since(uint64_t g) const;
};

class PictureHistory {
 public:
  // Keeps `picture` as the newest. Returns whether it differs from the one
  // before (the first always does); then it is a new generation.
  bool Update(const machine::Picture& picture) { return Keep(picture, Compare(picture)); }

  // The same in two steps, for a consumer that also wants the bytes a
  // changed row had (picture() until the Keep): what `picture` changes, only
  // the rows and DAC `look` names looked at (the rest taken to be the
  // same); then keep it, those changes being all it has.
  PictureChanges Compare(const machine::Picture& picture,
                         const PictureChanges& look = PictureChanges::All()) const;
  bool Keep(const machine::Picture& picture, const PictureChanges& changes);

  // The next picture is all new, whatever it holds (after a mode set, or when
  // the consumer has lost what it showed).
  void Forget() { fresh_ = true; }

  const IndexedPicture& picture() const { return picture_; }
  // The newest picture's number; 0 before the first.
  uint64_t generation() const { return generation_; }
  const PictureGenerations& generations() const { return generations_; }
  PictureChanges ChangedSince(uint64_t g) const { return generations_.Since(g); }

 private:
  IndexedPicture picture_;
  PictureGenerations generations_;
  uint64_t generation_ = 0;
  bool fresh_ = true;
};

}  // namespace host
