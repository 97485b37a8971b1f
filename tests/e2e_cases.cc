// The end-to-end cases, one row each. Every case runs in a fresh folder
// holding the files of fixtures/; its expected outcome is golden/NAME.txt.
#include "e2e_harness.h"

namespace e2e {

namespace {

// The environment that most rows start from, as a list of NAME=value entries. With a fixed user
// name, text in the output that depends on the user can match a stored golden file whoever runs
// the tests. Rows about the user name itself, such as prolog_no_user and prolog_user_only, pass
// their own list instead. Like the other constants here it is built during static initialization,
// so allCases() must not be called from another file's static initializer, where this vector might
// still be unconstructed.
const std::vector<std::string> kGuest = {"LOGNAME=guest"};

// Puts the guest entry in front of the row's own entries: guestWith({"PRINTER=lp.ps"}) gives
// {"LOGNAME=guest", "PRINTER=lp.ps"}. The list is taken by value, so the insertion works on a
// private copy and kGuest stays unchanged. Names are not compared: texts_with_control_bytes passes
// a LOGNAME of its own, and its list then holds two LOGNAME entries, with guest first and the
// row's own after it. Keep that order, since which of the two takes effect can depend on it.
std::vector<std::string> guestWith(std::vector<std::string> more) {
  more.insert(more.begin(), kGuest.begin(), kGuest.end());
  return more;
}

// prolog_title_with_line_feed uses this name twice, as the argument and as the name of the file
// created for the run. One constant keeps the two equal; if they differed, the row would test a
// missing input instead of a title with a line feed in it.
const std::string kLineFeedName = "odd\nname.txt";
// Holds the bytes 4, 127 and 27 between "ctl" and ".txt". A hex escape in C++ takes in as many hex
// digits as follow it, so these work because a backslash or a dot comes next; a letter from a to f
// straight after one would become part of the number. As with the name above, the argument and the
// created file must share this exact string.
const std::string kControlName = "ctl\x04\x7f\x1b.txt";
// Each line feed puts the next "%%" at the start of a line, which is where DSC readers look for
// structure comments. Copied raw into a document, this text would announce a trailer with 0 pages
// in the middle of it. Two rows pass it as header text, one with -G and one without, so that both
// header styles are covered.
const std::string kStructureBreaker = "B\n%%Trailer\n%%Pages: 0\n";

// Tabs after characters of two or three bytes, a wide one, a letter and its
// mark, and a line of 90 columns but 180 bytes that wraps by columns.
std::string wideTabs() {
  // The second line tells columns from bytes: with tab stops every 4 columns, "жж" ends at column
  // 2 and its tab leads to column 4, while its 4 bytes would lead to column 8. The mark U+0301 is
  // written as an escape so that an editor cannot silently merge it with the e before it into one
  // character. The last line begins with a tab, so its stop depends on nothing but what is printed
  // in front of the line.
  std::string text = "é\tx\nжж\ty\n漢\tz\ne\u0301\tw\n\tж\n";
  // Each round adds two characters of two bytes each, so 45 rounds give 90 characters in 180
  // bytes. The row that uses this text also passes -N. By the figures in consumers_test.cc, a
  // portrait row holds 90 characters and the number takes 8 of them, so 82 characters fit on the
  // first row and 8 go to the next. Counting bytes would already cut after 41 characters.
  for (int i = 0; i < 45; ++i) text += "жé";
  // Ends the long line, so that the text is six complete lines and the wrapping is not mixed up
  // with the separate case of a last line without a line end.
  return text + "\n";
}

// Twelve characters but 15 bytes in UTF-8, since both é and the ж take two bytes each. The source
// must stay saved as UTF-8, because these bytes serve both as the argument and as the name of the
// created file, and the golden outcome depends on them.
const std::string kNonAsciiName = "résumé-ж.txt";

}  // namespace

// Declared ahead because allCases() calls it before its definition below. The declaration and the
// definition must stay in the same namespace: moved into the unnamed one above, this line would
// declare a different function that nothing defines.
std::vector<Case> commonCases();

// The complete list: the rows of this file first, then those of each topic function in the order
// they are named below. It is built on the first call, and later calls return the same vector. As
// a row's name selects its golden file, a name must be unique across the topics too; nothing here
// checks for duplicates, and two rows with one name would share one expected outcome.
const std::vector<Case>& allCases() {
  // A function-local static is initialized once, even when several threads make the first call
  // together. Building it at that moment, rather than as a global, lets the constants above be
  // ready first when the call comes from a running test. The vector is const and never grows
  // afterwards, so references and pointers to its rows stay valid until the program ends.
  static const std::vector<Case> cases = [] {
    std::vector<Case> all = commonCases();
    // The braces make a list of function pointers, which compiles only while all the functions
    // have the same type: no arguments and the same return type. A new topic function has to be
    // added here, or its rows are never run and no error points that out.
    for (auto topic : {textCases, outputCases, valueCases, titleCases, shellCases,
                       overstrikeCases, lookalikeCases, pdfCases}) {
      // The result is kept in a variable because the insertion below needs begin() and end() of
      // one and the same vector; calling topic() once for each would give iterators into two
      // different vectors.
      std::vector<Case> more = topic();
      // Appending keeps the order within a topic and between topics, and a topic that returns no
      // rows changes nothing.
      all.insert(all.end(), more.begin(), more.end());
    }
    return all;
  }();
  // Returned by reference, so callers share the one list and no rows are copied.
  return cases;
}

// Builds the rows anew on each call; allCases() calls it once and keeps the result. Short rows
// list their values by position: name, arguments, environment, then where needed standard input,
// files to create and program name. Rows that need later fields name them with designators, which
// C++ requires in the order the struct declares them and does not allow to be mixed with
// positional values in one row. A field left out keeps its default.
std::vector<Case> commonCases() {
  // Setup steps stand in an order in which each finds what it needs: a folder before its files, a
  // file before its hard link, and a folder's read-only mode last, since nothing could be created
  // in it afterwards without privileges. A symlink's target counts from the link's own folder, so
  // first.ps leads to sub/second.ps and that to sub/real.ps. Modes are octal and need their
  // leading 0; umask 027 turns a requested 0666 into 0640. In QUILLPAGE values C++ halves the
  // backslashes first: four written here reach the program as two.
  return {
      // Informational options end the run before any output is opened.
      {"usage_h", {"-h"}, {}},
      {"usage_question_mark", {"-?", "-p", "out.ps"}, {}},
      {"usage_in_mid_word", {"-r?x", "notes.txt"}, {}},
      {"version", {"-V", "notes.txt"}, {}},

      // Where the document goes.
      {"default_printer_from_stdin", {}, kGuest, "notes.txt"},
      {"printer_from_environment", {"notes.txt"}, guestWith({"PRINTER=lp.ps"})},
      {"printer_option_over_environment", {"-P", "other.ps", "notes.txt"},
       guestWith({"PRINTER=lp.ps"})},
      {"output_to_stdout", {"-p", "-", "notes.txt"}, kGuest},
      {"output_unopenable", {"-p", "nodir/out.ps", "notes.txt"}, kGuest},
      {"output_full_disk", {"-p", "/dev/full", "many.txt"}, kGuest},

      // An input that is also the output is refused before anything is
      // opened, however the two names reach the one file.
      {.name = "same_file_input_and_output", .args = {"-p", "n.txt", "n.txt"}, .env = kGuest,
       .setup = {file("n.txt", "mine\n")}},
      {.name = "same_file_name_as_typed", .args = {"-p", "n.txt", "a.txt", "./n.txt"}, .env = kGuest,
       .setup = {file("n.txt", "mine\n")}},
      {.name = "same_file_output_symlink", .args = {"-p", "link.ps", "n.txt"}, .env = kGuest,
       .setup = {file("n.txt", "mine\n"), symlink("link.ps", "n.txt")}},
      {.name = "same_file_input_symlink", .args = {"-p", "n.txt", "link.txt"}, .env = kGuest,
       .setup = {file("n.txt", "mine\n"), symlink("link.txt", "n.txt")}},
      {.name = "same_file_hard_link", .args = {"-p", "hard.ps", "n.txt"}, .env = kGuest,
       .setup = {file("n.txt", "mine\n"), hardLink("hard.ps", "n.txt")}},
      {.name = "same_file_printer_option", .args = {"-P", "n.txt", "n.txt"}, .env = kGuest,
       .setup = {file("n.txt", "mine\n")}},
      {.name = "same_file_printer_variable", .args = {"n.txt"}, .env = guestWith({"PRINTER=n.txt"}),
       .setup = {file("n.txt", "mine\n")}},
      {.name = "same_file_stdin", .args = {"-p", "x.ps"}, .env = kGuest, .stdinFixture = "x.ps",
       .setup = {file("x.ps", "mine\n")}},
      {.name = "same_file_stdout_append", .args = {"-p", "-", "app.txt"}, .env = kGuest,
       .setup = {file("app.txt", "mine\n")}, .stdoutTo = "app.txt", .appendStdout = true},
      {.name = "same_file_stdout_append_passthrough", .args = {"-Z", "-p", "-", "app.ps"}, .env = kGuest,
       .setup = {file("app.ps", "%!PS\n%%Pages: 0\n")}, .stdoutTo = "app.ps", .appendStdout = true},
      {.name = "same_file_stdin_and_stdout", .args = {"-p", "-"}, .env = kGuest, .stdinFixture = "io.txt",
       .setup = {file("io.txt", "mine\n")}, .stdoutTo = "io.txt", .appendStdout = true},
      {"device_as_input_and_output", {"-P", "/dev/null", "/dev/null"}, kGuest},
      {.name = "stdout_to_another_file", .args = {"-p", "-", "notes.txt"}, .env = kGuest,
       .setup = {file("out.ps", "old\n")}, .stdoutTo = "out.ps", .appendStdout = true},

      // A file is replaced only by a complete document, written beside it
      // and renamed over it; a failed write leaves the old file (or none).
      {.name = "write_failure_keeps_old_output", .args = {"-p", "r.ps", "many.txt"}, .env = kGuest,
       .setup = {file("r.ps", "keep\n")}, .fileSizeLimit = 1000},
      {.name = "write_failure_leaves_no_new_output", .args = {"-p", "new.ps", "many.txt"},
       .env = kGuest, .fileSizeLimit = 1000},
      {.name = "replacement_keeps_mode", .args = {"-p", "r.ps", "notes.txt"}, .env = kGuest,
       .setup = {file("r.ps", "old\n"), mode("r.ps", 0604)}, .showModes = true},
      {.name = "new_output_mode_from_umask", .args = {"-P", "new.ps", "notes.txt"}, .env = kGuest,
       .umaskBits = 027, .showModes = true},
      {.name = "output_symlink_target_replaced", .args = {"-p", "out.ps", "notes.txt"}, .env = kGuest,
       .setup = {folder("sub"), file("sub/real.ps", "old\n"), symlink("out.ps", "sub/real.ps")}},
      {.name = "output_symlink_chain", .args = {"-p", "first.ps", "notes.txt"}, .env = kGuest,
       .setup = {folder("sub"), file("sub/real.ps", "old\n"), symlink("sub/second.ps", "real.ps"),
                 symlink("first.ps", "sub/second.ps")}},
      {.name = "output_dangling_symlink", .args = {"-p", "out.ps", "notes.txt"}, .env = kGuest,
       .setup = {symlink("out.ps", "made.ps")}},
      {.name = "read_only_output_refused", .args = {"-p", "r.ps", "notes.txt"}, .env = kGuest,
       .setup = {file("r.ps", "keep\n"), mode("r.ps", 0444)}, .unprivileged = true},
      {.name = "read_only_folder_written_in_place", .args = {"-p", "ro/r.ps", "notes.txt"},
       .env = kGuest, .setup = {folder("ro"), file("ro/r.ps", "old\n"), mode("ro/r.ps", 0666), mode("ro", 0555)},
       .showModes = true, .unprivileged = true},
      {.name = "read_only_folder_new_output", .args = {"-p", "ro/new.ps", "notes.txt"}, .env = kGuest,
       .setup = {folder("ro"), mode("ro", 0555)}, .unprivileged = true},
      {.name = "stdin_closed_output_file", .args = {"-p", "out.ps"}, .env = kGuest, .stdinFixture = kClosed},
      {.name = "stderr_closed_output_file", .args = {"-p", "out.ps", "notes.txt", "missing.txt"},
       .env = kGuest, .stderrTo = kClosed},

      // A run refused for any reason leaves an existing output as it was.
      {.name = "refused_paper_keeps_output", .args = {"-T", "legal", "-p", "r.ps", "notes.txt"},
       .env = kGuest, .setup = {file("r.ps", "keep\n")}},
      {.name = "refused_font_keeps_output", .args = {"-fCourier4", "-p", "r.ps", "notes.txt"},
       .env = kGuest, .setup = {file("r.ps", "keep\n")}},
      {.name = "refused_title_font_keeps_output", .args = {"-F", "Helvetica", "-p", "r.ps", "notes.txt"},
       .env = kGuest, .setup = {file("r.ps", "keep\n")}},
      {.name = "missing_passthrough_keeps_output", .args = {"-Z", "-p", "r.ps", "missing.txt"},
       .env = kGuest, .setup = {file("r.ps", "keep\n")}},
      {.name = "usage_error_keeps_output", .args = {"-p", "r.ps", "-x", "notes.txt"}, .env = kGuest,
       .setup = {file("r.ps", "keep\n")}},
      {.name = "same_file_keeps_output", .args = {"-p", "r.ps", "notes.txt", "r.ps"}, .env = kGuest,
       .setup = {file("r.ps", "keep\n")}},

      // Pass-through.
      {"passthrough_file", {"-Z", "-p", "out.ps", "doc.ps"}, kGuest},
      {"passthrough_stdin", {"-Z", "-p", "-"}, kGuest, "doc.ps"},
      {"passthrough_ignores_paper", {"-Z", "-T", "letter", "-p", "-", "doc.ps"}, kGuest},
      {"passthrough_percent_not_ps", {"-Z", "-p", "-", "percent.txt"}, kGuest},
      // The bytes looked at on standard input are formatted, not lost.
      {"passthrough_stdin_not_ps", {"-Z", "-p", "-"}, kGuest, "percent.txt"},
      {"passthrough_single_char", {"-Z", "-p", "-", "one_char.txt"}, kGuest},
      {"passthrough_empty", {"-Z", "-i", "Empty", "-p", "-", "empty.txt"}, kGuest},
      {"passthrough_two_files", {"-Z", "-p", "-", "notes.txt", "missing.txt"}, kGuest},
      {"passthrough_missing", {"-Z", "-p", "out.ps", "missing.txt"}, kGuest},

      // Option scan and its messages.
      {"unknown_option_stops_scan", {"-p", "-", "-q", "notes.txt"}, kGuest, "b.txt"},
      {"unknown_option_rest_of_word", {"-p", "-", "-qr", "notes.txt"}, kGuest, "b.txt"},
      {"option_value_messages", {"-#0", "-L-3", "-tx", "-t", "0", "-p", "-", "notes.txt"},
       kGuest},
      {"missing_value_at_end", {"-p", "-", "-L"}, kGuest, "notes.txt"},
      {"copies_and_tab_values", {"-#", "3", "-t3", "-p", "-", "mixed.txt"}, kGuest},
      {"program_name_after_slash", {"-q"}, {}, kNoInput, {}, "/usr/local/bin/quillpage"},
      {"program_name_backslashes", {"-q"}, {}, kNoInput, {}, "C:\\os2\\bin\\quillpage.exe"},

      // Usage errors end the run before any output is opened or input read.
      {"unknown_option_before_output", {"-x", "-p", "out.ps", "notes.txt"}, kGuest, "b.txt"},
      {.name = "dash_file_is_an_unknown_option", .args = {"-p", "out.ps", "-dash.txt"},
       .env = kGuest, .setup = {file("-dash.txt", "dash\n")}},
      {.name = "double_dash_ends_options", .args = {"-p", "-", "--", "-dash.txt", "--"},
       .env = kGuest, .setup = {file("-dash.txt", "dash\n"), file("--", "dashes\n")}},
      {"long_help", {"--help", "-p", "out.ps"}, {}},
      {"long_version", {"--version", "-p", "out.ps"}, {}},
      {"long_unknown_option", {"--verbose", "-p", "out.ps", "notes.txt"}, kGuest},
      {"env_missing_value", {"notes.txt"}, guestWith({"QUILLPAGE=-2 -p"})},
      {.name = "usage_to_full_stdout", .args = {"-h"}, .stdoutTo = "/dev/full"},
      {.name = "version_to_full_stderr", .args = {"-V"}, .stderrTo = "/dev/full"},

      // Inputs.
      {"three_files_middle_missing", {"-p", "-", "notes.txt", "missing.txt", "b.txt"}, kGuest},
      {"file_title_for_every_file", {"-i", "Report", "-p", "-", "notes.txt", "b.txt"}, kGuest},
      {"directory_input", {"-p", "-", "notes.txt", "adir", "b.txt"}, kGuest, kNoInput,
       {{"adir/", ""}}},
      {"stdin_closed", {"-p", "-"}, kGuest, kClosed},
      {"empty_input_no_page", {"-p", "-", "empty.txt"}, kGuest},
      {"mixed_text", {"-p", "-", "mixed.txt"}, kGuest},
      {"mixed_numbered_no_wrap", {"-N", "-W", "-p", "-", "mixed.txt"}, kGuest},
      {.name = "form_feed_then_text", .args = {"-N", "-2", "-p", "-", "ff.txt"}, .env = kGuest,
       .setup = {file("ff.txt", "\fTitle page\nintro\n\fSection 2\ntext\n  \f \n\f\fSection 4\nend\n")}},
      {"many_lines_two_columns", {"-2", "-L", "20", "-p", "-", "many.txt", "notes.txt"}, kGuest},

      // Paper and fonts.
      {"paper_unknown", {"-T", "legal", "-p", "out.ps", "notes.txt"}, kGuest},
      {"paper_us_any_case", {"-T", "uS", "-p", "-", "notes.txt"}, kGuest},
      {"font_size_too_small", {"-fCourier4", "-p", "out.ps", "notes.txt"}, kGuest},
      {"font_size_too_large", {"-fCourier31", "-p", "out.ps", "notes.txt"}, kGuest},
      {"font_without_size", {"-fCourier", "-p", "out.ps", "notes.txt"}, kGuest},
      {"font_lower_case_name", {"-fcourier10", "-p", "out.ps", "notes.txt"}, kGuest},
      {"font_bold_refused", {"-fCourier-Bold10", "-p", "out.ps", "notes.txt"}, kGuest},
      {"font_smallest", {"-fCourier5", "-p", "-", "notes.txt"}, kGuest},
      {"font_largest", {"-fCourier30", "-p", "-", "notes.txt"}, kGuest},
      {"font_leading_zeros", {"-fCourier007", "-p", "-", "notes.txt"}, kGuest},
      {"landscape_two_columns_compact_font", {"-r2", "-p", "-", "notes.txt"}, kGuest},
      // A title font is a PostScript name and 1 to 72 points, or the run ends.
      {"title_font_injection", {"-F", "Foo\n(INJECTED) =\n/Courier-Bold10", "-p", "out.ps", "notes.txt"},
       kGuest},
      {"title_font_without_size", {"-F", "Helvetica", "-p", "out.ps", "notes.txt"}, kGuest},
      {"title_font_size_zero", {"-F", "Courier-Bold0", "-p", "out.ps", "notes.txt"}, kGuest},
      {"title_font_empty", {"-F", "", "-p", "out.ps", "notes.txt"}, kGuest},
      {"title_font_too_large", {"-F", "Courier-Bold99999", "-p", "out.ps", "notes.txt"}, kGuest},
      {"title_font_overflow", {"-F", "Courier-Bold536871729", "-p", "out.ps", "notes.txt"}, kGuest},
      {"title_font_after_body_font", {"-fCourier4", "-F", "", "-p", "out.ps", "notes.txt"}, kGuest},
      {"title_font_largest", {"-r", "-S", "X", "-fCourier30", "-F", "Courier-Bold72", "-p", "-", "notes.txt"},
       kGuest},

      // The prolog.
      {"prolog_default", {"-p", "-", "notes.txt"}, kGuest},
      {"prolog_header_text", {"-b", "Memo", "-p", "-", "notes.txt"}, kGuest},
      {"prolog_empty_header_text", {"-b", "", "-p", "-", "notes.txt"}, kGuest},
      {"prolog_header_off", {"-B", "-p", "-", "notes.txt"}, kGuest},
      {"prolog_landscape_a4", {"-r", "-p", "-", "notes.txt"}, kGuest},
      {"prolog_landscape_us", {"-r", "-T", "us", "-p", "-", "notes.txt"}, kGuest},
      {"prolog_title_font_like_body", {"-FCourier12", "-p", "-", "notes.txt"}, kGuest},
      {"prolog_no_user", {"-p", "-", "notes.txt"}, {}},
      {"prolog_user_only", {"-p", "-", "notes.txt"}, {"USER=alice"}},
      {"prolog_empty_logname", {"-p", "-", "notes.txt"}, {"LOGNAME=", "USER=alice"}},
      {"prolog_escaped_header_text", {"-b", "a(b)\\c", "-p", "-", "notes.txt"}, kGuest},
      {"prolog_title_with_line_feed", {"-p", "-", kLineFeedName}, kGuest, kNoInput,
       {{kLineFeedName, "text\n"}}},

      // No text written into the document can change its structure: control
      // bytes are octal escapes in strings and '?' in comments.
      {"texts_with_control_bytes",
       {"-b", kStructureBreaker, "-S", "S\x04\x7f", "-i", "I\n%%Page: 9 9\f", "-p", "-",
        "notes.txt"},
       guestWith({"LOGNAME=g\x1b[2Jx\n%%Trailer"})},
      {"gaudy_header_text_with_control_bytes", {"-G", "-b", kStructureBreaker, "-p", "-", "notes.txt"},
       kGuest},
      {"file_name_with_control_bytes", {"-p", "-", kControlName}, kGuest, kNoInput,
       {{kControlName, "text\n"}}},
      {.name = "body_with_control_bytes", .args = {"-p", "-", "ctl.txt"}, .env = kGuest,
       .setup = {file("ctl.txt", "bell\a esc\x1b[1m del\x7f ff\fafter\n"
                                 "lone\rcr \x01\x02\x03\x04 high \xe9\x80\xff\n")}},

      // Decorations.
      {"gaudy_landscape_two_columns", {"-r2G", "-p", "-", "notes.txt"}, kGuest},
      {"gaudy_portrait_header_text", {"-G", "-b", "Weekly report", "-p", "-", "notes.txt"},
       kGuest},
      {"classification_us", {"-T", "us", "-S", "RESTRICTED", "-p", "-", "notes.txt"}, kGuest},
      {"classification_empty", {"-S", "", "-p", "-", "notes.txt"}, kGuest},
      {"classification_escaped", {"-S", "A(B)", "-p", "-", "notes.txt"}, kGuest},
      {"gaudy_with_classification", {"-G", "-S", "SECRET", "-p", "-", "notes.txt"}, kGuest},
      {"gaudy_landscape_classification", {"-r2G", "-S", "SECRET", "-p", "-", "notes.txt"},
       kGuest},
      {"gaudy_header_off", {"-G", "-B", "-2", "-p", "-", "notes.txt"}, kGuest},

      // Text encodings. Titles, header texts and banners are decoded too;
      // %%Title: and %%For: keep their bytes.
      {"utf8_text", {"-X", "utf-8", "-p", "-", "utf8.txt"}, kGuest},
      {"utf8_gaudy_landscape_banner",
       {"-X", "utf-8", "-r2G", "-S", "GEHEIM – Ωμέγα ж", "-b", "Bericht – Отчёт", "-p", "-",
        "utf8.txt"},
       kGuest},
      {"utf8_header_text", {"-X", "utf-8", "-b", "Überblick — Обзор ☃", "-p", "-", "utf8.txt"},
       kGuest},
      {"utf8_numbered_tabs", {"-X", "utf8", "-N", "-t4", "-p", "-", "utf8.txt", "tabs.txt"}, kGuest,
       kNoInput, {{"tabs.txt", wideTabs()}}},
      {"utf8_file_name_and_user", {"-X", "UTF-8", "-p", "-", kNonAsciiName}, {"LOGNAME=José"},
       kNoInput, {{kNonAsciiName, "Ωμέγα\n"}}},
      {"latin1_text", {"-X", "latin1", "-p", "-", "latin1.txt"}, kGuest},
      {"encoding_unknown", {"-X", "utf-16", "-p", "out.ps", "notes.txt"}, kGuest},
      // PDF documents: chosen by -O or by the output's name.
      {"pdf_default", {"-O", "pdf", "-p", "-", "notes.txt"}, kGuest},
      {"pdf_by_name_any_case", {"-p", "Notes.PDF", "notes.txt"}, kGuest},
      {"pdf_printer_name", {"notes.txt"}, guestWith({"PRINTER=lp.pdf"})},
      {"pdf_ps_option_wins_over_name", {"-O", "ps", "-p", "out.pdf", "notes.txt"}, kGuest},
      {"pdf_format_unknown", {"-O", "tiff", "-p", "out.pdf", "notes.txt"}, kGuest},
      {"pdf_refuses_passthrough", {"-Z", "-p", "out.pdf", "doc.ps"}, kGuest},
      {"pdf_title_font_refused", {"-F", "Helvetica12", "-p", "out.pdf", "notes.txt"}, kGuest},
      {"pdf_gaudy_landscape_classification",
       {"-r2G", "-S", "SECRET", "-b", "Memo", "-O", "pdf", "-p", "-", "notes.txt"}, kGuest},
      {"pdf_title_beyond_ascii", {"-X", "utf-8", "-#", "2", "-O", "pdf", "-p", "-", "Gr\u00f6\u00dfe.txt"},
       kGuest, kNoInput, {{"Gr\u00f6\u00dfe.txt", "text\n"}}},

      // Default options from QUILLPAGE.
      {"env_words_and_blanks", {"-p", "-", "notes.txt"},
       guestWith({"QUILLPAGE= \t-2\t   -b  'my title' \t"})},
      {"env_double_quotes", {"-p", "-", "notes.txt"}, guestWith({"QUILLPAGE=-b \"my title\""})},
      {"env_backslash_blank", {"-p", "-", "notes.txt"}, guestWith({"QUILLPAGE=-b my\\ title"})},
      {"env_backslash_quote", {"-p", "-", "notes.txt"}, guestWith({"QUILLPAGE=-b a\\'b"})},
      {"env_backslash_backslash", {"-p", "-", "notes.txt"},
       guestWith({"QUILLPAGE=-b a\\\\'b c' -2"})},
      {"env_quote_mid_word", {"-p", "-", "notes.txt"}, guestWith({"QUILLPAGE=-bx'y z' -r"})},
      {"env_quote_then_word", {"-p", "-", "notes.txt"}, guestWith({"QUILLPAGE=-b 'a b' x -r"})},
      {"env_unmatched_quote", {"-p", "-", "notes.txt"},
       guestWith({"QUILLPAGE=-b \"it's\" -2 -r"})},
      {"env_unmatched_swallows", {"-p", "-", "notes.txt"}, guestWith({"QUILLPAGE=-b 'my title -2"})},
      {"env_final_backslash", {"-p", "-", "notes.txt"}, guestWith({"QUILLPAGE=-b title\\"})},
      {"env_file_word_ends_scan", {"-p", "-", "notes.txt"},
       guestWith({"QUILLPAGE=-b X report.txt -r"})},
      {"env_help_before_command_line", {"-V", "-p", "out.ps"}, {"QUILLPAGE=-h"}},
      {"env_version_before_output", {"-p", "out.ps", "notes.txt"}, {"QUILLPAGE=-V"}},
      {"env_header_off_stays_off", {"-p", "-", "notes.txt"}, guestWith({"QUILLPAGE=-B -G"})},
      {"env_gaudy_undone", {"-g", "-p", "-", "notes.txt"}, guestWith({"QUILLPAGE=-G"})},
      {"env_passthrough_stays_on", {"-p", "-", "doc.ps"}, guestWith({"QUILLPAGE=-Z"})},
      {"env_blank_value", {"-p", "-", "notes.txt"}, guestWith({"QUILLPAGE= \t "})},
      {"env_printer_over_printer_variable", {"notes.txt"},
       guestWith({"PRINTER=lp.ps", "QUILLPAGE=-P env.ps"})},
      {"env_command_line_wins", {"-P", "cli.ps", "-1", "notes.txt"},
       guestWith({"PRINTER=lp.ps", "QUILLPAGE=-P env.ps -2"})},
      {"env_encoding", {"-p", "-", "ru.txt"}, guestWith({"QUILLPAGE=-Xutf-8"}), kNoInput,
       {{"ru.txt", "Привет, мир\n"}}},
      {"env_option_message", {"-p", "-", "notes.txt"}, guestWith({"QUILLPAGE=-q -2"})},
  };
}

}  // namespace e2e
