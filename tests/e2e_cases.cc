// The end-to-end cases, one row each. Every case runs in a fresh folder
// holding the files of fixtures/; its expected outcome is golden/NAME.txt.
#include "e2e_harness.h"

namespace e2e {

namespace {

const std::vector<std::string> kGuest = {"LOGNAME=guest"};

std::vector<std::string> guestWith(std::vector<std::string> more) {
  more.insert(more.begin(), kGuest.begin(), kGuest.end());
  return more;
}

const std::string kLineFeedName = "odd\nname.txt";

}  // namespace

const std::vector<Case>& allCases() {
  static const std::vector<Case> cases = {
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

      // Pass-through.
      {"passthrough_file", {"-Z", "-p", "out.ps", "doc.ps"}, kGuest},
      {"passthrough_stdin", {"-Z", "-p", "-"}, kGuest, "doc.ps"},
      {"passthrough_ignores_paper", {"-Z", "-T", "letter", "-p", "-", "doc.ps"}, kGuest},
      {"passthrough_percent_not_ps", {"-Z", "-p", "-", "percent.txt"}, kGuest},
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

      // Inputs.
      {"three_files_middle_missing", {"-p", "-", "notes.txt", "missing.txt", "b.txt"}, kGuest},
      {"file_title_for_every_file", {"-i", "Report", "-p", "-", "notes.txt", "b.txt"}, kGuest},
      {"directory_input", {"-p", "-", "notes.txt", "adir", "b.txt"}, kGuest, kNoInput,
       {{"adir/", ""}}},
      {"stdin_closed", {"-p", "-"}, kGuest, kClosedInput},
      {"empty_input_no_page", {"-p", "-", "empty.txt"}, kGuest},
      {"mixed_text", {"-p", "-", "mixed.txt"}, kGuest},
      {"mixed_numbered_no_wrap", {"-N", "-W", "-p", "-", "mixed.txt"}, kGuest},
      {"many_lines_two_columns", {"-2", "-L", "20", "-p", "-", "many.txt", "notes.txt"}, kGuest},

      // Paper and fonts.
      {"paper_unknown", {"-T", "letter", "-p", "out.ps", "notes.txt"}, kGuest},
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
      {"env_option_message", {"-p", "-", "notes.txt"}, guestWith({"QUILLPAGE=-q -2"})},
  };
  return cases;
}

}  // namespace e2e
