// A session's commands played back in one go, as `zeltra-host run` plays a
// file: what the workbench's server sends a host it started again (reload on
// save, the previous module), so that the panel comes back as it stood.
//
//   replay <file>   run the file's lines in order, one command a line, each
//                   as if it had come alone (the log notes its events and
//                   faults), until one fails for a reason other than faults
//                   the gauges made
//
// It answers once: {"ok":true,"version":N,"replayed":K,"failures":[]}, or,
// stopped at a command, {"ok":false,"version":N,"replayed":K (the commands
// before it),"line":L (its line in the file),"command":"..","failures":[..]}.
// A file it cannot read, of more than kReplayLimit lines or over
// kLargestReplayFile bytes, is refused with nothing run. A line holding a
// control byte (a carriage return among them) stops it there, as a request
// of several commands refuses such a command.
#pragma once

#include <cstddef>

namespace host {

// The most commands a replay takes: the workbench keeps a session up to
// this long (session_log.h), thousands of a person's clicks.
constexpr size_t kReplayLimit = 50000;
// That many lines of the runner's longest (1,000 bytes) fit.
constexpr size_t kLargestReplayFile = 64 << 20;

}  // namespace host
