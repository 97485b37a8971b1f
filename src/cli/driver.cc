#include "cli/driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "cli/env_options.h"
#include "cli/locale_encoding.h"
#include "cli/options.h"
#include "core/ascii_case.h"
#include "core/diagnostic.h"
#include "core/job_end.h"
#include "core/output_file.h"
#include "core/version.h"
#include "layout/clock.h"
#include "layout/document_facts.h"
#include "layout/document_writer.h"
#include "layout/geometry.h"
#include "layout/page_cursor.h"
#include "layout/paper.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_writer.h"
#include "postscript/postscript_writer.h"
#include "text/formatter.h"

namespace quillpage {

namespace {

// The words left after the options: the files, in command-line order.
struct FileWords {
  int count = 0;  // below 1: none, standard input is read
  const char* const* first = nullptr;
};

// Built-in defaults, then PRINTER, then QUILLPAGE, then the command line;
// without -X in either, the locale names the encoding.
FileWords settleOptions(Job& job, int argc, const char* const* argv, const Environment& env) {
  if (const std::string* printer = env.find("PRINTER")) job.settings.printer = *printer;
  if (const std::string* defaults = env.find("QUILLPAGE")) parseEnvOptions(job, *defaults);
  FileWords files{argc, argv};
  parseOptions(job, files.count, files.first);
  if (!job.settings.encodingGiven) job.settings.encoding = localeEncoding(env);
  return files;
}

// Where the document goes: standard output, or the file or device of the
// -p name, else of the printer name.
struct Destination {
  bool standardOutput = false;
  std::string name;
};

Destination destinationOf(const Settings& s) {
  if (s.outputFile && *s.outputFile == "-") return {true, "stdout"};
  return {false, s.outputFile ? *s.outputFile : s.printer};
}

// Before the output is opened or truncated: an output that is an existing
// regular file must not be one of the inputs (by device and inode, so also
// through a symbolic or a hard link).
void refuseInputAsOutput(const Job& job, const FileWords& files, const Destination& destination) {
  struct stat output;
  int known = destination.standardOutput ? ::fstat(STDOUT_FILENO, &output)
                                         : ::stat(destination.name.c_str(), &output);
  if (known != 0 || !S_ISREG(output.st_mode)) return;
  auto refuseWhenSame = [&](std::string_view name, int found, const struct stat& input) {
    if (found == 0 && input.st_dev == output.st_dev && input.st_ino == output.st_ino) {
      throw JobEnd{1,
                   diagnostic(job.programName, std::string(name) + ": input file is output file")};
    }
  };
  struct stat input;
  if (files.count < 1) {
    refuseWhenSame("stdin", ::fstat(STDIN_FILENO, &input), input);
    return;
  }
  for (int i = 0; i < files.count; ++i) {
    refuseWhenSame(files.first[i], ::stat(files.first[i], &input), input);
  }
}

std::unique_ptr<OutputFile> openOutput(const Job& job, const Destination& destination) {
  if (destination.standardOutput) return OutputFile::standardOutput(job.programName);
  return OutputFile::open(destination.name, job.programName);
}

// reuse: the buffers one input hands to the next, or null.
std::unique_ptr<InputSource> openInput(const char* name, InputBuffers* reuse = nullptr) {
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<InputSource>(fd, true, reuse);
}

std::unique_ptr<InputSource> standardInput(InputBuffers* reuse = nullptr) {
  return std::make_unique<InputSource>(STDIN_FILENO, false, reuse);
}

const char* passThroughName(const FileWords& files) {
  return files.count < 1 ? "stdin" : files.first[0];
}

// The single input of a -Z run, opened and looked into without consuming
// it. Returns true when it is PostScript, to be copied through.
bool openPassThrough(const FileWords& files, std::unique_ptr<InputSource>& input) {
  const char* name = passThroughName(files);
  input = files.count < 1 ? standardInput() : openInput(name);
  if (!input) throw JobEnd{1, systemErrorText(name, errno)};
  char start[2];
  return input->peek(start, 2) == 2 && start[0] == '%' && start[1] == '!';
}

void fillDefaultFonts(Settings& s, const PaperType& paper) {
  if (!s.bodyFont) {
    s.bodyFont = (s.columns == 2 && s.rotated) ? paper.compactBodyFont : paper.defaultBodyFont;
  }
  if (!s.titleFont) s.titleFont = paper.defaultTitleFont;
}

// For tests: QUILLPAGE_KERNEL names the byte kernel of the fast path, or
// "general" to send every line the general way.
const ByteKernels* chooseKernels(const Environment& env) {
  const std::string* name = env.find("QUILLPAGE_KERNEL");
  if (name == nullptr) return &bestKernels();
  if (*name == "general") return nullptr;
  const ByteKernels* kernels = kernelsNamed(*name);
  return kernels != nullptr ? kernels : &bestKernels();
}

// True when the input was read to its end.
bool formatInput(Job& job, InputSource& in, PageCursor& cursor, std::string_view name,
                 std::string_view title) {
  // Where ASCII is only the default, text that is UTF-8 is worth a hint.
  bool hintUtf8 = !job.settings.encodingGiven && job.settings.encoding == "ascii";
  if (hintUtf8) in.watchForUtf8();
  uint64_t missing = formatFile(in, cursor, title, job.settings.lineNumbers);
  if (missing > 0) {
    job.err << diagnostic(job.programName, std::string(name) + ": " + std::to_string(missing) +
                                               " characters have no glyph and print as ?");
  }
  if (hintUtf8 && in.sawUtf8()) {
    job.err << diagnostic(job.programName, std::string(name) +
                                               ": looks like UTF-8; use -X utf-8 to print it as "
                                               "written");
  }
  // A read error is reported like a file that cannot be opened; what was
  // read before it stays in the document.
  if (in.error() != 0) {
    cursor.dropFileIfBlank();  // no bookmark for a file that shows nothing
    reportSystemError(job.err, name, in.error());
    job.inputFailed = true;
    return false;
  }
  return true;
}

// firstInput: the -Z input when it is not PostScript, opened and peeked.
// False when files were named and not one of them could be read: such a
// document holds nothing worth an old output.
bool formatInputs(Job& job, const FileWords& files, PageCursor& cursor,
                  std::unique_ptr<InputSource> firstInput) {
  const std::optional<std::string>& fileTitle = job.settings.fileTitle;
  if (files.count < 1) {
    std::unique_ptr<InputSource> in = firstInput ? std::move(firstInput) : standardInput();
    formatInput(job, *in, cursor, "stdin", fileTitle ? *fileTitle : "stdin");
    return true;
  }
  bool anyRead = false;
  InputBuffers buffers;  // made by the first input, used by every other
  for (int i = 0; i < files.count; ++i) {
    const char* word = files.first[i];
    std::unique_ptr<InputSource> in =
        firstInput ? std::move(firstInput) : openInput(word, &buffers);
    if (!in) {
      reportSystemError(job.err, word, errno);
      job.inputFailed = true;
      continue;
    }
    anyRead |= formatInput(job, *in, cursor, word, fileTitle ? std::string_view(*fileTitle) : word);
  }
  return anyRead;
}

enum class DocumentFormat { postscript, pdf };

void checkEncoding(const Job& job) {
  const std::string& name = job.settings.encoding;
  if (!findTextEncoding(name)) {
    throw JobEnd{1, diagnostic(job.programName,
                               "unknown encoding " + name + " (use ascii, latin1 or utf-8)")};
  }
}

bool endsInPdf(std::string_view name) {
  return name.size() >= 4 && equalsIgnoringAsciiCase(name.substr(name.size() - 4), ".pdf");
}

// -O, else the output's name: a file or printer ending in ".pdf" (any case)
// gets a PDF. Refused before the output is opened.
DocumentFormat chooseFormat(const Job& job, const Destination& destination) {
  const Settings& s = job.settings;
  DocumentFormat format = DocumentFormat::postscript;
  if (s.outputFormat) {
    if (equalsIgnoringAsciiCase(*s.outputFormat, "pdf")) {
      format = DocumentFormat::pdf;
    } else if (!equalsIgnoringAsciiCase(*s.outputFormat, "ps")) {
      throw JobEnd{1, diagnostic(job.programName,
                                 "unknown output format " + *s.outputFormat + " (use pdf or ps)")};
    }
  } else if (!destination.standardOutput && endsInPdf(destination.name)) {
    format = DocumentFormat::pdf;
  }
  if (format == DocumentFormat::pdf && s.passThrough) {
    throw JobEnd{1,
                 diagnostic(job.programName, "-Z copies PostScript through and cannot make a PDF")};
  }
  return format;
}

// Everything that can refuse the run, checked before the output is opened.
struct Prepared {
  Destination destination;
  std::unique_ptr<InputSource> firstInput;  // the -Z input, opened and peeked
  bool copyThrough = false;                 // it is PostScript: no paper, no fonts
  const PaperType* paper = nullptr;
  PageGeometry geometry;
  PageFonts fonts;
  DocumentFormat format = DocumentFormat::postscript;
};

Prepared prepare(Job& job, const FileWords& files) {
  Settings& s = job.settings;
  Prepared p;
  checkEncoding(job);
  p.destination = destinationOf(s);
  p.format = chooseFormat(job, p.destination);
  if (files.count > 1 && s.passThrough) {
    // No line end: the historic message runs into whatever is written next.
    job.err << job.programName << ": ignoring -Z flag as there is more than one argument";
    s.passThrough = false;
  }
  refuseInputAsOutput(job, files, p.destination);
  if (s.passThrough) p.copyThrough = openPassThrough(files, p.firstInput);
  if (p.copyThrough) return p;
  p.paper = findPaper(s.paperType);
  if (p.paper == nullptr) {
    throw JobEnd{1, diagnostic(job.programName, "paper type " + s.paperType + " not known")};
  }
  fillDefaultFonts(s, *p.paper);
  p.fonts = computeGeometry(s, *p.paper, p.geometry, job.programName);
  if (p.format == DocumentFormat::pdf) requirePdfFace(p.fonts.titleName, job.programName);
  return p;
}

// What the document says besides its lines.
DocumentFacts documentFacts(const Job& job, const FileWords& files, const Prepared& p,
                            const Environment& env) {
  DocumentFacts facts = factsFromSettings(job.settings, *p.paper, p.fonts);
  facts.title = files.count >= 1 ? files.first[0] : "stdin";
  const std::string* user = env.find("LOGNAME");
  if (user == nullptr) user = env.find("USER");
  facts.forName = user ? *user : "Unknown";
  facts.creator = versionText;
  facts.when = documentTime(env, job.programName, job.err);
  facts.dates = makeDateTexts(facts.when);
  return facts;
}

// The writer of the chosen format: the one place that names each.
std::unique_ptr<DocumentWriter> makeWriter(const Job& job, const Prepared& p, OutputSink& out,
                                           const DocumentFacts& facts, const ByteKernels* kernels) {
  if (p.format == DocumentFormat::pdf) {
    return std::make_unique<PdfWriter>(out, p.geometry, facts, kernels, job.programName);
  }
  return std::make_unique<PostScriptWriter>(out, p.geometry, facts, kernels);
}

// From the document's start to its end, or the pass-through copy. False
// when the document is not worth keeping (no named file could be read).
bool writeDocument(Job& job, const FileWords& files, Prepared& p, OutputSink& out,
                   const Environment& env) {
  if (p.copyThrough) {
    if (!copyThrough(*p.firstInput, out)) {
      throw JobEnd{1, systemErrorText(passThroughName(files), p.firstInput->error())};
    }
    return true;
  }
  const ByteKernels* kernels = chooseKernels(env);
  DocumentFacts facts = documentFacts(job, files, p, env);
  std::unique_ptr<DocumentWriter> writer = makeWriter(job, p, out, facts, kernels);
  PageCursor cursor(p.geometry, *writer, kernels);
  writer->beginDocument();
  bool anyRead = formatInputs(job, files, cursor, std::move(p.firstInput));
  cursor.endDocument();
  return anyRead;
}

int runJob(Job& job, int argc, const char* const* argv, const Environment& env) {
  FileWords files = settleOptions(job, argc, argv, env);
  Prepared prepared = prepare(job, files);
  std::unique_ptr<OutputFile> output = openOutput(job, prepared.destination);
  try {
    if (writeDocument(job, files, prepared, output->sink(), env)) {
      output->finish();
    } else {
      output->keepOld();
    }
  } catch (const JobEnd&) {
    try {
      output->abandon();
    } catch (const JobEnd& closing) {
      job.err << closing.diagnostic;
    }
    throw;
  }
  return job.inputFailed ? 1 : 0;
}

}  // namespace

std::string programNameFrom(std::string_view word0) {
  size_t slash = word0.rfind('/');
  return std::string(slash == std::string_view::npos ? word0 : word0.substr(slash + 1));
}

bool copyThrough(InputSource& in, OutputSink& out) {
  char block[512];
  while (size_t n = in.readRaw(block, sizeof block)) out.write(block, n);
  return in.error() == 0;
}

void reportSystemError(TextStream& err, std::string_view name, int error) {
  err << systemErrorText(name, error);
}

int run(int argc, const char* const* argv, const Environment& env, TextStream& out,
        TextStream& err) {
  Job job{programNameFrom(argc > 0 ? argv[0] : ""), out, err, {}};
  try {
    return runJob(job, argc, argv, env);
  } catch (const JobEnd& end) {
    err << end.diagnostic;
    return end.status;
  }
}

}  // namespace quillpage
