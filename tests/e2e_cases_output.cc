// The end-to-end cases of one topic: where the document goes and what an output file keeps.
// Each case's expected outcome is golden/NAME.txt, as for e2e_cases.cc.
#include <signal.h>

#include "e2e_harness.h"

namespace e2e {

namespace {

const std::vector<std::string> kGuest = {"LOGNAME=guest"};
constexpr unsigned kNobody = 65534;
const std::string kAcl = "user::rw-,user:65534:rw-,group::r--,mask::rw-,other::r--";

// A run stopped by a signal while it waits for the rest of its input.
Case interrupted(std::string name, int signal, std::string output, std::vector<Step> setup) {
  return {.name = std::move(name), .args = {"-p", std::move(output)}, .env = kGuest,
          .stdinFixture = "notes.txt", .setup = std::move(setup), .killSignal = signal};
}

// An output reached through a link in the folder "shared", of the given
// mode and owner, the link of the given owner.
Case throughSharedFolder(std::string name, unsigned folderMode, unsigned folderOwner, unsigned linkOwner) {
  return {.name = std::move(name), .args = {"-p", "shared/out.ps", "notes.txt"}, .env = kGuest,
          .setup = {file("real.ps", "old\n"), folder("shared"), symlink("shared/out.ps", "../real.ps"),
                    owner("shared/out.ps", linkOwner), owner("shared", folderOwner),
                    mode("shared", folderMode)}};
}

}  // namespace

std::vector<Case> outputCases() {
  return {
      // A name of an open descriptor is written through, as -p - writes
      // standard output: what the descriptor held stays.
      {.name = "output_dev_stdout_appends", .args = {"-p", "/dev/stdout", "notes.txt"}, .env = kGuest,
       .setup = {file("log.ps", "OLD\n")}, .stdoutTo = "log.ps", .appendStdout = true},
      {.name = "output_link_to_proc_fd_appends", .args = {"-p", "out.ps", "notes.txt"}, .env = kGuest,
       .setup = {file("log.ps", "OLD\n"), symlink("out.ps", "/proc/self/fd/1")}, .stdoutTo = "log.ps",
       .appendStdout = true},
      {.name = "output_dev_stdin_read_only", .args = {"-p", "/dev/stdin", "notes.txt"}, .env = kGuest,
       .stdinFixture = "a.txt"},
      {.name = "output_dev_stdout_same_file", .args = {"-p", "/dev/stdout", "n.txt"}, .env = kGuest,
       .setup = {file("n.txt", "mine\n")}, .stdoutTo = "n.txt", .appendStdout = true},

      // A signal that ends the run removes the temporary file first and
      // then ends it as it would have.
      interrupted("output_interrupt_keeps_old", SIGINT, "r.ps", {file("r.ps", "keep\n")}),
      interrupted("output_terminate_keeps_old", SIGTERM, "r.ps", {file("r.ps", "keep\n")}),
      interrupted("output_hangup_keeps_old", SIGHUP, "r.ps", {file("r.ps", "keep\n")}),
      interrupted("output_broken_pipe_keeps_old", SIGPIPE, "r.ps", {file("r.ps", "keep\n")}),
      interrupted("output_terminate_leaves_no_new_output", SIGTERM, "new.ps", {}),

      // A replaced file keeps its ACL and attributes; one of several links,
      // or with an attribute a new file cannot be given, is written over in
      // place, and only with a finished document.
      {.name = "output_replacement_keeps_acl_and_attributes", .args = {"-p", "r.ps", "notes.txt"},
       .env = kGuest,
       .setup = {file("r.ps", "old\n"), acl("r.ps", kAcl), attribute("r.ps", "user.origin", "scanner")},
       .showModes = true, .showAttributes = true},
      {.name = "output_hard_link_written_in_place", .args = {"-p", "r.ps", "notes.txt"}, .env = kGuest,
       .setup = {file("r.ps", "old\n"), hardLink("h.ps", "r.ps")}, .showAttributes = true},
      {.name = "output_hard_link_write_failure_keeps_old", .args = {"-p", "r.ps", "many.txt"},
       .env = kGuest, .setup = {file("r.ps", "old\n"), hardLink("h.ps", "r.ps")},
       .fileSizeLimit = 1000, .showAttributes = true},
      {.name = "output_attribute_not_copyable_written_in_place", .args = {"-p", "r.ps", "notes.txt"},
       .env = kGuest, .setup = {file("r.ps", "old\n"), attribute("r.ps", "security.quillpage", "label")},
       .unprivileged = true, .showAttributes = true},

      // A link in a sticky world-writable folder is followed only when it
      // belongs to the user or to the folder's owner.
      throughSharedFolder("output_shared_folder_link_refused", 01777, 0, kNobody),
      throughSharedFolder("output_shared_folder_own_link_followed", 01777, kNobody, 0),
      throughSharedFolder("output_shared_folder_owners_link_followed", 01777, kNobody, kNobody),
      throughSharedFolder("output_unshared_folder_link_followed", 0777, 0, kNobody),

      // When no named file could be read, the output stays as it was.
      {.name = "output_no_input_read_keeps_old", .args = {"-p", "good.ps", "stdoi.h", "adir"},
       .env = kGuest, .setup = {file("good.ps", "keep\n"), folder("adir")}},
      {.name = "output_no_input_read_leaves_no_new_output", .args = {"-p", "new.ps", "stdoi.h"},
       .env = kGuest},
      {.name = "output_no_input_read_in_place_keeps_old", .args = {"-p", "ro/good.ps", "stdoi.h"},
       .env = kGuest,
       .setup = {folder("ro"), file("ro/good.ps", "keep\n"), mode("ro/good.ps", 0666), mode("ro", 0555)},
       .unprivileged = true},
      // A file written in place ends where the document ends.
      {.name = "output_in_place_cut_to_length", .args = {"-p", "ro/r.ps", "notes.txt"}, .env = kGuest,
       .setup = {folder("ro"), file("ro/r.ps", std::string(3000, 'o')), mode("ro/r.ps", 0666), mode("ro", 0555)},
       .unprivileged = true},
      {.name = "output_some_input_read_replaces", .args = {"-p", "good.ps", "stdoi.h", "notes.txt"},
       .env = kGuest, .setup = {file("good.ps", "keep\n")}},

      // An empty name is refused as a name that cannot be opened, before any
      // input is read.
      {.name = "output_empty_name", .args = {"-p", "", "notes.txt"}, .env = kGuest},
      {.name = "output_empty_printer_option", .args = {"-P", "", "notes.txt"}, .env = kGuest},
      {.name = "output_empty_printer_variable", .args = {"notes.txt"}, .env = {"LOGNAME=guest", "PRINTER="}},

      // Non-blocking standard input is waited for.
      {.name = "output_stdin_non_blocking", .args = {"-p", "-"}, .env = kGuest, .stdinFixture = "many.txt",
       .stdinSlowPipe = true},
  };
}

}  // namespace e2e
