// The progress and cancel interface of the long commands (reading point files, refresh,
// export): the core says what it is doing step by step, each program words and shows it in
// its own way (the window in a progress dialog with Cancel, korvel-cli on one line of a
// terminal) and may stop the command at any step.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/Errors.h"

namespace korvel {

// The user cancelled a long command. What the command had done by then stays; an export
// leaves the DXF file that stood there as it was (the drawing goes to a temporary file).
class EKV_Cancelled : public Exception {
 public:
  using Exception::Exception;
};

// What a step of a long command is about.
enum class TKV_Activity : std::uint8_t {
  Reading,   // point files: `done` of `total` read, `item` the one read next
  Building,  // the drawing: `done` of `total` points have gone into it
  Writing,   // the DXF file: `done` bytes written so far (`total` 0: no end known)
};

// One step. The steps of one activity come with `done` never falling; a command's reading
// ends with a step of `done` == `total` and no item, its building with one of `done` ==
// `total` (once the last file's points are in).
struct TKV_Step {
  TKV_Activity activity = TKV_Activity::Reading;
  std::int64_t done = 0;
  std::int64_t total = 0;
  // Reading: the path of the file read next; empty once all are read. Lives only as long
  // as the call.
  std::string_view item;
};

// Hears the steps of a long command.
class IKV_Progress {
 public:
  virtual ~IKV_Progress() = default;

  // One step. Called now and then, never for every point, yet often enough that it should
  // be cheap while nothing is to be shown (make the text only when it is). Raises
  // EKV_Cancelled once the user has chosen to stop: the command ends there.
  virtual void Step(const TKV_Step& step) = 0;
};

// Shows nothing and never cancels.
class TKV_NoProgress final : public IKV_Progress {
 public:
  void Step(const TKV_Step&) override {}
};

}  // namespace korvel
