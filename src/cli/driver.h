// The run of one job from the settings to the trailer, and the small
// operations around it. run is main's whole body: it returns the exit status
// and never ends the process itself.
#pragma once

#include <string>
#include <string_view>

#include "cli/job.h"
#include "core/environment.h"
#include "core/output_sink.h"
#include "core/text_stream.h"
#include "text/input_source.h"

namespace quillpage {

// The text after the last '/' of word 0, else the whole word.
std::string programNameFrom(std::string_view word0);

// Copies the input unchanged in 512-byte blocks. Returns false after a read
// error (errno in in.error()); write errors throw JobEnd.
bool copyThrough(InputSource& in, OutputSink& out);

// "name: system text" for the errno of a failed open or read.
void reportSystemError(TextStream& err, std::string_view name, int error);

int run(int argc, const char* const* argv, const Environment& env, TextStream& out,
        TextStream& err);

}  // namespace quillpage
