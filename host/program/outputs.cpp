/*
 * Builds the run's list of outputs, each made only if its option was given; the order of the
 * pushes is the order of the list. If a constructor throws, the outputs already made are destroyed
 * with the vector.
 */
#include "host/program/outputs.h"

#include "demo/driver.h"
#include "host/program/snapshot_writer.h"
#include "host/program/trace_writer.h"
#include "host/recorder/record_writer.h"

namespace host {
namespace {

// A recording: every retrace and the music, with its progress measured
// against the show's length.
class RecordingOutput : public Output {
 public:
  explicit RecordingOutput(const RecordRequest& request) : writer_(request) {}

  // The writer is both the monitor given to the machine and the sink returned for the music, so
  // this object must outlive the run that uses those pointers.
  AudioSink* Attach() override {
    writer_.ShowProgress(demo::kShowRetraces);
    machine::Attach(&writer_);
    return &writer_;
  }
  std::optional<std::string> Failure() const override { return writer_.failure(); }
  void Commit() override { writer_.Commit(); }

 private:
  RecordWriter writer_;
};

}  // namespace

std::vector<std::unique_ptr<Output>> OutputsFor(const Options& options) {
  std::vector<std::unique_ptr<Output>> outputs;
  if (options.trace) outputs.push_back(std::make_unique<TraceWriter>(*options.trace));
  if (!options.snapshots.empty()) {
    outputs.push_back(std::make_unique<SnapshotWriter>(options.snapshots));
  }
  if (options.record) outputs.push_back(std::make_unique<RecordingOutput>(*options.record));
  return outputs;
}

}  // namespace host
