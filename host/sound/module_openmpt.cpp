/*
 * Turns a module image in memory into 16-bit stereo frames through libopenmpt. LoadModule
 * constructs an OpenmptModule, gives it its first volumes and turns a refusal or exhausted memory
 * into a StartOutcome, so its callers test a variant instead of catching. The owner then calls
 * Render for one block after another, with SetVolumes in between; both work on the same module_,
 * which carries the playing position from block to block.
 */
#include "host/sound/module_openmpt.h"

#include <algorithm>
#include <libopenmpt/libopenmpt.hpp>
#include <libopenmpt/libopenmpt_ext.hpp>
#include <map>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>

#include "host/sound/openmpt_warm_up.h"

namespace host {
namespace {

constexpr int kChannels = 4;

std::map<std::string, std::string> LoadControls(bool loop) {
  return {
      {"play.at_end", loop ? "continue" : "stop"},
      // The PC players of the era mixed without Paula's filters.
      {"render.resampler.emulate_amiga", "0"},
      // Dither is noise from a generator: renders must repeat bit for bit.
      {"dither", "0"},
  };
}

}  // namespace

// The library's load messages go nowhere: what matters reaches the user as
// the player's one-line notice.
struct OpenmptModule::Log : std::streambuf {
  std::ostream stream{this};
  int overflow(int c) override { return c; }
};

OpenmptModule::OpenmptModule(const std::vector<uint8_t>& image, uint32_t rate, bool loop)
    : log_(std::make_unique<Log>()), rate_(rate) {
  AwaitOpenmptWarmUp();
  try {
    // log_ is declared before module_, so it is built first and destroyed last: the stream
    // outlives the module that was given it.
    module_ = std::make_unique<openmpt::module_ext>(image, log_->stream, LoadControls(loop));
  } catch (const openmpt::exception& e) {
    throw ModuleRefused(std::string("libopenmpt: ") + e.what());
  }
  // libopenmpt reads many formats, so a load that succeeds is not enough: an S3M or an
  // eight-channel MOD is refused here. SetVolumes relies on there being four channels.
  if (module_->get_metadata("type") != "mod" || module_->get_num_channels() != kChannels) {
    throw ModuleRefused("libopenmpt read it as a " + module_->get_metadata("type_long"));
  }
  module_->select_subsong(0);
  module_->set_repeat_count(loop ? -1 : 0);
  module_->set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 1);
  module_->set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT,
                            kStereoSeparationPercent);
  // The interface belongs to module_ and is valid only as long as it, so it is never deleted here.
  interactive_ =
      static_cast<openmpt::ext::interactive*>(module_->get_interface(openmpt::ext::interactive_id));
  if (interactive_ == nullptr) throw ModuleRefused("libopenmpt has no interactive extension");
}

// Defined here, where Log and module_ext are complete types, as unique_ptr needs to delete them.
OpenmptModule::~OpenmptModule() = default;

void OpenmptModule::Render(int16_t* stereo, size_t frames) {
  while (frames > 0) {
    // A read may give fewer frames than asked, so the loop goes on from where it stopped; 0 means
    // the song has ended, and the rest of the block is zeroed.
    size_t done = module_->read_interleaved_stereo(static_cast<int32_t>(rate_), frames, stereo);
    if (done == 0) {
      std::fill_n(stereo, 2 * frames, int16_t{0});
      return;
    }
    stereo += 2 * done;
    frames -= done;
  }
}

void OpenmptModule::SetVolumes(const music::Volumes& volumes) {
  for (int c = 0; c < kChannels; ++c) {
    interactive_->set_channel_volume(c, volumes[static_cast<size_t>(c)] / 255.0);
  }
}

int OpenmptModule::Tempo() const {
  return module_->get_current_tempo();
}

int OpenmptModule::CurrentOrder() const {
  return module_->get_current_order();
}

LoadedModule LoadModule(const std::vector<uint8_t>& image, uint32_t rate, bool loop,
                        const music::Volumes& volumes) {
  using Kind = music::StartOutcome::Kind;
  try {
    auto module = std::make_unique<OpenmptModule>(image, rate, loop);
    module->SetVolumes(volumes);
    return module;
  } catch (const ModuleRefused& e) {
    return music::StartOutcome{Kind::kRefused, e.what()};
  } catch (const std::bad_alloc&) {
    return music::StartOutcome{Kind::kOutOfMemory, {}};
  }
}

}  // namespace host
