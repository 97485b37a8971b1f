#include "postscript/prolog.h"

#include "postscript/decorations.h"
#include "postscript/page_writer.h"

namespace quillpage {

namespace {

// A line feed in a file name must not end a comment and leave the rest of
// the name to be run as PostScript, nor any other control byte reach the
// printer: each becomes '?'.
std::string oneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) c = '?';
  }
  return line;
}

void writeHeaderComments(OutputSink& out, std::string_view title, const PrologContext& context) {
  out.print("%!PS-Adobe-1.0\n%%Title: ", oneLine(title), "\n");
  out.print("%%Creator: ", context.creator, "\n");
  out.print("%%For: ", oneLine(context.forName), "\n");
  out.print("%%CreationDate: ", context.dates.creationDate, "\n");
}

void registerFonts(DocumentFontList& list, const LayoutState& layout, const PrologFonts& f) {
  addDocumentFont(list, f.titleName);
  addDocumentFont(list, f.bodyName);
  if (layout.gaudyOn) {
    addDocumentFont(list, f.pageNumberName);
    addDocumentFont(list, f.dateName);
    addDocumentFont(list, f.gaudyTitleName);
  }
  if (layout.classification) addDocumentFont(list, f.classificationName);
}

void writeDocumentSettings(OutputSink& out, const Settings& settings, const LayoutState& layout) {
  out.print("1 ", 100, " div dup scale\n");
  out.print("/#copies ", int32_t{settings.copies}, " def\n");
  // Turns the sheet so that the page is read with its long side across.
  if (settings.rotated) out.print("90 rotate ", 0, " ", -layout.pageHeight, " translate\n");
}

void writeFontDefinitions(OutputSink& out, const LayoutState& layout, const PrologFonts& f) {
  out.print("/BodyF /", f.bodyName, " findfont ", layout.bodySize, " scalefont def\n");
  out.write("/CW BodyF setfont ( ) stringwidth pop def\n");
  out.print("/Titlef  /", f.titleName, " findfont ", layout.titleSize, " scalefont def\n");
  if (layout.gaudyOn) writeGaudyFonts(out, f);
}

void writeProcedures(OutputSink& out, const LayoutState& layout, const PaperType& paper,
                     const PrologFonts& f) {
  out.write(
      "/K         { -2 CW mul add exch moveto (+) show } def\n"
      "/L         { CW mul add exch moveto show } def\n"
      "/T         { exch moveto show } def\n"
      "/M         { CW mul 0 rmoveto } def\n"
      "/Centre    { dup stringwidth pop 2 div neg 0 rmoveto } def\n");
  if (layout.gaudyOn) writeGaudyProcedures(out, layout, paper);
  if (layout.classification) writeClassificationDefinitions(out, layout, f);
}

// The title, the creation date and the page label, or the header text alone.
void writePlainHeader(OutputSink& out, const Settings& settings, const LayoutState& layout,
                      const PrologContext& context) {
  out.print("  0 setgray Titlef setfont ", layout.marginLeft, " ", layout.headerY, " moveto ");
  if (settings.headerText) {
    out.write("pop pop ");
    writePSString(out, *settings.headerText);
    out.write(" show\n");
  } else {
    out.write("show 8 M ");
    writePSString(out, context.dates.creationDate);
    out.write(" show 8 M show\n");
  }
}

void writeStartPage(OutputSink& out, const Settings& settings, const LayoutState& layout,
                    const PaperType& paper, const PrologFonts& f, const PrologContext& context) {
  out.write("/StartPage { /SavedPage save def\n");
  if (layout.classification) writeTopBanner(out, layout);
  if (!layout.showHeader) {
    out.write("pop pop ");  // the page label and the title go unused
  } else if (layout.gaudyOn) {
    writeGaudyHeader(out, layout, paper, f, settings.headerText, context.dates);
  } else {
    writePlainHeader(out, settings, layout, context);
  }
  out.write("  BodyF setfont 0 setgray } def\n");
}

void writeEndPage(OutputSink& out, const LayoutState& layout, const PaperType& paper) {
  out.write("/EndPage   {");
  if (layout.gaudyOn && layout.columns == 2) writeColumnDivider(out, layout, paper);
  if (layout.classification) writeBottomBanner(out, layout);
  out.write("showpage SavedPage restore } def\n");
}

}  // namespace

void writeDocumentFonts(OutputSink& out, const DocumentFontList& list) {
  for (auto it = list.names.rbegin(); it != list.names.rend(); ++it) {
    out.write(*it);
    out.put(' ');
  }
}

void writeProlog(OutputSink& out, std::string_view title, const Settings& settings,
                 const PaperType& paper, const LayoutState& layout, const PrologFonts& f,
                 DocumentFontList& fonts, const PrologContext& context) {
  writeHeaderComments(out, title, context);
  registerFonts(fonts, layout, f);
  out.write("%%DocumentFonts: ");
  writeDocumentFonts(out, fonts);
  out.write("\n%%Pages: (atend)\n%%EndComments\n");
  writeDocumentSettings(out, settings, layout);
  writeFontDefinitions(out, layout, f);
  writeProcedures(out, layout, paper, f);
  writeStartPage(out, settings, layout, paper, f, context);
  writeEndPage(out, layout, paper);
  out.write("%%EndProlog\n");
}

}  // namespace quillpage
