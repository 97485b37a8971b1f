#include "cli/driver.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "cli/env_options.h"
#include "cli/options.h"
#include "core/diagnostic.h"
#include "core/job_end.h"
#include "core/version.h"
#include "layout/paper.h"
#include "pdf/pdf_cursor.h"
#include "postscript/clock.h"
#include "postscript/page_writer.h"
#include "postscript/prolog.h"
#include "text/formatter.h"

namespace quillpage {

namespace {

// The words left after the options: the files, in command-line order.
struct FileWords {
  int count = 0;  // below 1: none, standard input is read
  const char* const* first = nullptr;
};

std::string systemErrorText(std::string_view name, int error) {
  std::string text(name);
  if (!text.empty()) text += ": ";
  return text + std::strerror(error) + "\n";
}

// Built-in defaults, then PRINTER, then QUILLPAGE, then the command line.
FileWords settleOptions(Job& job, int argc, const char* const* argv, const Environment& env) {
  if (const std::string* printer = env.find("PRINTER")) job.settings.printer = *printer;
  if (const std::string* defaults = env.find("QUILLPAGE")) parseEnvOptions(job, *defaults);
  FileWords files{argc, argv};
  parseOptions(job, files.count, files.first);
  return files;
}

std::unique_ptr<OutputSink> openOutput(const Job& job) {
  const Settings& s = job.settings;
  if (s.outputFile && *s.outputFile == "-") {
    return std::make_unique<OutputSink>(STDOUT_FILENO, "stdout", job.programName, false);
  }
  const std::string& name = s.outputFile ? *s.outputFile : s.printer;
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw JobEnd{1, systemErrorText(name, errno)};
  return std::make_unique<OutputSink>(fd, name, job.programName, true);
}

std::unique_ptr<InputSource> openInput(const char* name) {
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<InputSource>(fd, true);
}

std::unique_ptr<InputSource> standardInput() {
  return std::make_unique<InputSource>(STDIN_FILENO, false);
}

// The single input of a -Z run, looked into without consuming it. Returns
// true when it was PostScript and has been copied through.
bool tryPassThrough(const FileWords& files, OutputSink& out,
                    std::unique_ptr<InputSource>& input) {
  const char* name = files.count < 1 ? "stdin" : files.first[0];
  input = files.count < 1 ? standardInput() : openInput(name);
  if (!input) throw JobEnd{1, systemErrorText(name, errno)};
  char start[2];
  if (input->peek(start, 2) != 2 || start[0] != '%' || start[1] != '!') return false;
  if (!copyThrough(*input, out)) throw JobEnd{1, systemErrorText(name, input->error())};
  return true;
}

void fillDefaultFonts(Settings& s, const PaperType& paper) {
  if (!s.bodyFont) {
    s.bodyFont = (s.columns == 2 && s.rotated) ? paper.compactBodyFont : paper.defaultBodyFont;
  }
  if (!s.titleFont) s.titleFont = paper.defaultTitleFont;
}

PrologContext prologContext(const Job& job, const Environment& env) {
  PrologContext context;
  context.dates = makeDateTexts(documentTime(env, job.programName, job.err));
  const std::string* user = env.find("LOGNAME");
  if (user == nullptr) user = env.find("USER");
  context.forName = user ? *user : "Unknown";
  context.creator = versionText;
  context.programName = job.programName;
  return context;
}

template <typename Out>
void formatInput(Job& job, InputSource& in, Out& out, std::string_view name,
                 std::string_view title) {
  uint64_t missing = formatFile(in, out, job.layout, title, job.settings.lineNumbers);
  if (missing > 0) {
    job.err << diagnostic(job.programName, std::string(name) + ": " + std::to_string(missing) +
                                               " characters have no glyph and print as ?");
  }
  // A read error is reported like a file that cannot be opened; what was
  // read before it stays in the document.
  if (in.error() != 0) reportSystemError(job.err, name, in.error());
}

// Out is the PostScript output or the PdfWriter, chosen once for the run.
template <typename Out>
void formatInputs(Job& job, const FileWords& files, Out& out,
                  std::unique_ptr<InputSource> passThroughInput) {
  const std::optional<std::string>& fileTitle = job.settings.fileTitle;
  if (files.count < 1) {
    std::unique_ptr<InputSource> in = passThroughInput ? std::move(passThroughInput) : standardInput();
    formatInput(job, *in, out, "stdin", fileTitle ? *fileTitle : "stdin");
    return;
  }
  for (int i = 0; i < files.count; ++i) {
    const char* word = files.first[i];
    std::unique_ptr<InputSource> in = passThroughInput ? std::move(passThroughInput) : openInput(word);
    if (!in) {
      reportSystemError(job.err, word, errno);
      continue;
    }
    formatInput(job, *in, out, word, fileTitle ? std::string_view(*fileTitle) : word);
  }
}

enum class DocumentFormat { postscript, pdf };

// The PDF writer gets the facts the prolog is made of, then the same pages.
void writePdfDocument(Job& job, const FileWords& files, OutputSink& out, const Environment& env,
                      const PaperType& paper, std::string_view title) {
  const Settings& s = job.settings;
  PdfDocumentFacts facts;
  facts.when = documentTime(env, job.programName, job.err);
  DateTexts dates = makeDateTexts(facts.when);
  facts.fonts = computeLayout(s, paper, job.layout, job.programName);
  facts.layout = job.layout;
  facts.paper = paper;
  facts.rotated = s.rotated;
  facts.headerText = s.headerText;
  facts.title = title;
  facts.creator = versionText;
  facts.creationDate = dates.creationDate;
  facts.dateText = dates.dateText;
  facts.timeText = dates.timeText;
  facts.copies = s.copies;
  PdfWriter pdf(out, job.programName);
  pdf.beginDocument(facts);
  formatInputs(job, files, pdf, nullptr);
  pdf.endDocument();
}

// Steps from the pass-through test to the trailer.
void writeDocument(Job& job, const FileWords& files, OutputSink& out, const Environment& env,
                   DocumentFormat format) {
  Settings& s = job.settings;
  if (files.count > 1 && s.passThrough) {
    // No line end: the historic message runs into whatever is written next.
    job.err << job.programName << ": ignoring -Z flag as there is more than one argument";
    s.passThrough = false;
  }
  std::unique_ptr<InputSource> passThroughInput;
  if (s.passThrough && tryPassThrough(files, out, passThroughInput)) return;
  const PaperType* paper = findPaper(s.paperType);
  if (paper == nullptr) {
    throw JobEnd{1, diagnostic(job.programName, "paper type " + s.paperType + " not known")};
  }
  fillDefaultFonts(s, *paper);
  std::string_view title = files.count >= 1 ? files.first[0] : "stdin";
  if (format == DocumentFormat::pdf) {
    writePdfDocument(job, files, out, env, *paper, title);
    return;
  }
  writeProlog(out, title, s, *paper, job.layout, job.fonts, prologContext(job, env));
  formatInputs(job, files, out, std::move(passThroughInput));
  writeTrailer(out, job.layout);
}

// Refused before the output is opened, so nothing is created or emptied.
void checkEncoding(const Job& job) {
  const std::string& name = job.settings.encoding;
  if (!findTextEncoding(name)) {
    throw JobEnd{1, diagnostic(job.programName,
                               "unknown encoding " + name + " (use ascii, latin1 or utf-8)")};
  }
}

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return lower;
}

bool endsInPdf(const std::string& name) {
  return name.size() >= 4 && lowerCase(std::string_view(name).substr(name.size() - 4)) == ".pdf";
}

// -O, else the output's name: a file or printer ending in ".pdf" (any case)
// gets a PDF. Refused before the output is opened.
DocumentFormat chooseFormat(const Job& job) {
  const Settings& s = job.settings;
  DocumentFormat format = DocumentFormat::postscript;
  if (s.outputFormat) {
    std::string name = lowerCase(*s.outputFormat);
    if (name == "pdf") {
      format = DocumentFormat::pdf;
    } else if (name != "ps") {
      throw JobEnd{1, diagnostic(job.programName, "unknown output format " + *s.outputFormat +
                                                      " (use pdf or ps)")};
    }
  } else if (s.outputFile ? *s.outputFile != "-" && endsInPdf(*s.outputFile)
                          : endsInPdf(s.printer)) {
    format = DocumentFormat::pdf;
  }
  if (format == DocumentFormat::pdf && s.passThrough) {
    throw JobEnd{1, diagnostic(job.programName,
                               "-Z copies PostScript through and cannot make a PDF")};
  }
  return format;
}

int runJob(Job& job, int argc, const char* const* argv, const Environment& env) {
  FileWords files = settleOptions(job, argc, argv, env);
  checkEncoding(job);
  DocumentFormat format = chooseFormat(job);
  std::unique_ptr<OutputSink> out = openOutput(job);
  try {
    writeDocument(job, files, *out, env, format);
    out->close();
  } catch (const JobEnd&) {
    try {
      out->close();  // what was written before the end is kept
    } catch (const JobEnd& closing) {
      job.err << closing.diagnostic;
    }
    throw;
  }
  return 0;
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

void reportSystemError(std::ostream& err, std::string_view name, int error) {
  err << systemErrorText(name, error);
}

int run(int argc, const char* const* argv, const Environment& env, std::ostream& out,
        std::ostream& err) {
  Job job{programNameFrom(argc > 0 ? argv[0] : ""), out, err, {}, {}, {}};
  try {
    return runJob(job, argc, argv, env);
  } catch (const JobEnd& end) {
    err << end.diagnostic;
    return end.status;
  }
}

}  // namespace quillpage
