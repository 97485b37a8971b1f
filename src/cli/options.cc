/*
 * Turns option words into changes of job.settings, or into a JobEnd that stops the run.
 * parseOptions walks the words and scanWord the letters of each, trying applyFlag first and then
 * takesValue, with applyValue storing the value. Options take effect in the order met, so a later
 * one overrides an earlier one: -12 gives two columns. Unusable numbers for -#, -t and -L only
 * warn, while unknown letters and missing values throw.
 */
#include "cli/options.h"

#include <cstring>
#include <string>

#include "core/diagnostic.h"
#include "core/job_end.h"
#include "core/version.h"

namespace quillpage {

namespace {

void warn(Job& job, const std::string& text) { job.err << diagnostic(job.programName, text); }

// A usage error: the run ends before any output is opened or input read.
[[noreturn]] void refuse(Job& job, const std::string& text) {
  // The message travels in the exception and is not written here, unlike warn's, which goes to
  // job.err at once and lets parsing continue.
  throw JobEnd{1, diagnostic(job.programName, text)};
}

// Letters that stand alone. Returns false for any other letter.
bool applyFlag(Settings& s, char letter) {
  switch (letter) {
    case '1': s.columns = 1; break;
    case '2': s.columns = 2; break;
    case 'B': s.showHeader = false; break;
    case 'G': s.gaudy = true; break;
    case 'g': s.gaudy = false; break;
    // 0 stands for no limit; applyValue falls back to the same value after a bad -L.
    case 'l': s.linesPerColumn = 0; break;
    case 'N': s.lineNumbers = true; break;
    case 'n': s.lineNumbers = false; break;
    case 'R': s.rotated = false; break;
    case 'r': s.rotated = true; break;
    case 's': s.classification.reset(); break;
    case 'W': s.wrapLines = false; break;
    case 'w': s.wrapLines = true; break;
    case 'Z': s.passThrough = true; break;
    default: return false;
  }
  return true;
}

bool takesValue(char letter) {
  // Keep this list in step with applyValue: a letter listed here but not handled there would
  // swallow its value and change nothing.
  return std::string_view("bFfiPpST#LtXO").find(letter) != std::string_view::npos;
}

// Gives the field for letters whose value is stored as it stands, and null for those that
// applyValue must treat itself. The fields are optional, so an empty value still counts as given.
std::optional<std::string>* textField(Settings& s, char letter) {
  switch (letter) {
    case 'b': return &s.headerText;
    case 'F': return &s.titleFont;
    case 'f': return &s.bodyFont;
    case 'i': return &s.fileTitle;
    case 'O': return &s.outputFormat;
    case 'p': return &s.outputFile;
    case 'S': return &s.classification;
    default: return nullptr;
  }
}

// value is null when the letter found none.
void applyValue(Job& job, char letter, const char* value) {
  Settings& s = job.settings;
  if (value == nullptr) refuse(job, std::string("-") + letter + " option requires argument");
  if (auto* field = textField(s, letter)) {
    *field = value;
  } else if (letter == 'P') {
    s.printer = value;
  } else if (letter == 'T') {
    s.paperType = value;
  } else if (letter == 'X') {
    s.encoding = value;
    // Records that -X was used, which the encoding's name alone does not tell.
    s.encodingGiven = true;
  } else if (letter == '#') {
    // A number out of range is as bad as 0: it gets the same warning and default.
    s.copies = readOptionNumber(value).value_or(0);
    if (s.copies < 1) {
      warn(job, "illegal number of copies specified - defaulting to one");
      s.copies = 1;
    }
  } else if (letter == 't') {
    // Text without leading digits reads as 0 and an overflow becomes 0, so one test catches both.
    // The earlier tab stop survives a bad value, whereas -# and -L reset theirs.
    int16_t stop = readOptionNumber(value).value_or(0);
    if (stop > 0) {
      s.tabStop = stop;
    } else {
      warn(job, std::string("illegal tab setting ") + value + " ignored");
    }
  } else if (letter == 'L') {
    s.linesPerColumn = readOptionNumber(value).value_or(0);
    if (s.linesPerColumn <= 0) {
      warn(job, "ignoring illegal arguement to -L option");  // historic spelling, kept
      s.linesPerColumn = 0;
    }
  }
}

// Scans the letters of one option word. A value letter may take the next
// word, moving count and position.
void scanWord(Job& job, int& count, const char* const*& position) {
  for (const char* p = *position + 1; *p != '\0'; ++p) {
    char letter = *p;
    if (applyFlag(job.settings, letter)) continue;
    if (takesValue(letter)) {
      const char* value = nullptr;
      // The rest of the word wins over the next word: -bTitle gives "Title", and in -b2r the value
      // is "2r", not two flags.
      if (p[1] != '\0') {
        // At least one word must follow the current one. It is taken whatever it looks like, so in
        // "-p -2" the output file is named "-2".
        value = p + 1;
      } else if (count >= 2) {
        --count;
        ++position;
        value = *position;
      }
      applyValue(job, letter, value);
      // The value used up the rest of the word, so no letters remain to scan.
      return;
    }
    // usage and showVersion end the run by throwing, so control does not fall through to the
    // refusal below.
    if (letter == '?' || letter == 'h') usage(job);
    if (letter == 'V') showVersion(job);
    refuse(job, std::string("unknown option ") + letter);
  }
}

// A word of two dashes and more: --help and --version; "--" alone is
// handled by the scan.
[[noreturn]] void longOption(Job& job, std::string_view word) {
  if (word == "--help") help(job);
  if (word == "--version") showVersion(job);
  refuse(job, "unknown option " + std::string(word));
}

}  // namespace

// Writes text to standard output and ends the run: status 0, or 1 with a
// message naming stdout when it cannot be written.
[[noreturn]] void writeAndEnd(Job& job, const std::string& text) {
  job.out << text;
  // The stream is tested after the write, so a failed write ends with status 1 instead of passing
  // for success.
  if (!job.out) {
    throw JobEnd{1, diagnostic(job.programName,
                               std::string("stdout: ") + std::strerror(job.out.error()))};
  }
  throw JobEnd{0, ""};
}

void usage(Job& job) {
  writeAndEnd(job, "usage: " + job.programName +
                       " -?12BGghlNnRrSsVWwZ -f font -F titlefont -b header -i filetitle -L lines "
                       "-p filename -P printer -S classification -T papertype -t tabstop -# "
                       "copies -O format -X encoding file...\n");
}

// Returns the text without writing it; the program name appears in the usage line and in each
// example.
std::string helpText(const std::string& programName) {
  const std::string& p = programName;
  return "Usage: " + p + " [options] [file...]\n"
         "Formats plain-text files (standard input when none is named) into one\n"
         "PostScript or PDF document, set in Courier.\n"
         "\n"
         "Input:\n"
         "  -X NAME      encoding of the text: ascii, latin1 or utf-8 (default: utf-8\n"
         "               when the locale's codeset is UTF-8, else ascii)\n"
         "  -t N         tab stops every N characters (default 8)\n"
         "  -Z           copy a single PostScript input (starting %!) through\n"
         "\n"
         "Layout:\n"
         "  -1, -2       one or two columns (default 1)\n"
         "  -r, -R       landscape, portrait (default portrait)\n"
         "  -f FONT      body font, Courier of 5 to 30 points (default Courier10,\n"
         "               Courier7 for -2 -r)\n"
         "  -T TYPE      paper: a4, us or letter (default a4)\n"
         "  -w, -W       wrap long lines, cut them (default wrap)\n"
         "  -L N, -l     at most N lines a column, no limit (default no limit)\n"
         "  -N, -n       number the lines, do not (default not)\n"
         "\n"
         "Header and banners:\n"
         "  -G, -g       gaudy header on, off (default off)\n"
         "  -B           no page header\n"
         "  -F FONT      header font: a PostScript name and 1 to 72 points\n"
         "               (default Courier-Bold10)\n"
         "  -b TEXT      header text in place of the file name, date and page\n"
         "  -i TITLE     title of every file in place of its name\n"
         "  -S TEXT, -s  classification banner at the top and bottom of every page,\n"
         "               none (default none)\n"
         "\n"
         "Output:\n"
         "  -p FILE      write the document to FILE; - for standard output\n"
         "  -P NAME      printer device (default $PRINTER, else prn)\n"
         "  -O FORMAT    pdf or ps (default: pdf when the output's name ends in\n"
         "               .pdf, else ps)\n"
         "  -# N         copies of each page (default 1)\n"
         "\n"
         "  -h, -?       print the usage line\n"
         "  --help       print this help\n"
         "  -V, --version\n"
         "               print the version (on standard error)\n"
         "  --           end of the options: every later word is a file\n"
         "\n"
         "Environment:\n"
         "  QUILLPAGE    options applied before the command line's\n"
         "  PRINTER      the printer device when there is no -P\n"
         "  LC_ALL, LC_CTYPE, LANG\n"
         "               the first one set decides the default encoding\n"
         "  LOGNAME, USER\n"
         "               the document's owner in its header comments\n"
         "  SOURCE_DATE_EPOCH\n"
         "               seconds since 1970 UTC: the date written into the document\n"
         "\n"
         "Examples:\n"
         "  " + p + " -p notes.pdf notes.txt\n"
         "  " + p + " -X utf-8 -2 -r -p listing.ps main.c\n"
         "  " + p + " -p - report.txt | lp\n";
}

void help(Job& job) { writeAndEnd(job, helpText(job.programName)); }

void showVersion(Job& job) {
  job.err << versionText << '\n';
  // A failed write to standard error cannot be reported; the status tells.
  throw JobEnd{job.err ? 0 : 1, ""};
}

// Reads blanks, an optional sign and then digits, stopping at the first other character: "12x"
// gives 12, and "x" or an empty value gives 0. Null is returned only when the number does not fit
// 16 bits.
std::optional<int16_t> readOptionNumber(std::string_view value) {
  size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  // The negative range reaches one further: "-32768" is accepted, "32768" is not.
  const int32_t limit = negative ? 32768 : 32767;
  int32_t number = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    number = number * 10 + (value[i] - '0');
    // number is at most 32768 before each step, so the next product stays near 327,689, well
    // within 32 bits.
    if (number > limit) return std::nullopt;  // before a further digit could overflow
  }
  return static_cast<int16_t>(negative ? -number : number);
}

// On entry position is at word 0 and count includes it. On return count is the number of words
// left, with position at the first of them. When count is not positive there are none, and
// position must not be read as a file word.
void parseOptions(Job& job, int& count, const char* const*& position) {
  if (--count <= 0) return;
  for (;;) {
    // From here count includes the word at position, which is what scanWord relies on when it
    // looks for a following value.
    ++position;
    const char* word = *position;
    if (word[0] != '-') return;
    if (word[1] == '-') {
      if (word[2] != '\0') longOption(job, word);
      // For "qp -- a b" count is 3 at this point; it drops to 2 and position moves to "a". With
      // nothing after the dashes it drops to 0 and position stays put.
      if (--count > 0) ++position;  // "--": every later word is a file word
      return;
    }
    scanWord(job, count, position);
    // Drops the word just scanned; for "qp -b title x" scanWord has already dropped one, so 1
    // remains and the loop moves on to "x".
    if (--count <= 0) return;
  }
}

}  // namespace quillpage
