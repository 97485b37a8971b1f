#include "postscript/prolog.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/literal.h"
#include "layout/decorations.h"
#include "layout/text_decoder.h"
#include "layout/title_fit.h"
#include "postscript/decorations.h"
#include "postscript/document_text.h"
#include "postscript/font_planes.h"

namespace quillpage {

namespace {

// A line feed in a file name must not end a comment and leave the rest of
// the name to be run as PostScript, nor any other control byte reach the
// printer: each becomes '?'.
std::string oneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    unsigned char u = static_cast<unsigned char>(c);
    if (isControlByte(u)) c = '?';
  }
  return line;
}

void writeHeaderComments(OutputSink& out, const DocumentFacts& facts) {
  out.print("%!PS-Adobe-1.0\n%%Title: ", oneLine(facts.title), "\n");
  out.print("%%Creator: ", facts.creator, "\n");
  out.print("%%For: ", oneLine(facts.forName), "\n");
  out.print("%%CreationDate: ", facts.dates.creationDate, "\n");
}

void registerFonts(DocumentFontList& list, const PageGeometry& layout, const PageFonts& f) {
  addDocumentFont(list, f.titleName);
  addDocumentFont(list, f.bodyName);
  if (layout.gaudyOn) {
    addDocumentFont(list, f.pageNumberName);
    addDocumentFont(list, f.dateName);
    addDocumentFont(list, f.gaudyTitleName);
  }
  if (layout.classified) addDocumentFont(list, f.classificationName);
}

void writeDocumentSettings(OutputSink& out, const DocumentFacts& facts,
                           const PageGeometry& layout) {
  out.print("1 ", 100, " div dup scale\n");
  out.print("/#copies ", facts.copies, " def\n");
  // Turns the sheet so that the page is read with its long side across.
  if (facts.rotated) out.print("90 rotate ", 0, " ", -layout.pageHeight, " translate\n");
}

// The faces of a document that is not plain ASCII, each re-encoded once a
// plane under a key of its own. The page number and the date are ASCII, so
// their faces need plane 0 alone unless another use needs more.
struct FacePlan {
  int planes = 0;  // of the document; 0: fonts keep their own encoding
  std::vector<std::string> names;
  std::vector<int> facePlanes;

  int face(std::string_view name) const {
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return static_cast<int>(i);
    }
    return -1;
  }
  void add(const std::string& name, int wanted) {
    int i = face(name);
    if (i < 0) {
      names.push_back(name);
      facePlanes.push_back(wanted);
    } else {
      facePlanes[static_cast<size_t>(i)] = std::max(facePlanes[static_cast<size_t>(i)], wanted);
    }
  }
  // The name findfont is given for plane 0 of the face.
  std::string key(const std::string& name) const {
    return planes == 0 ? name : planeFontKey(face(name), 0);
  }
  // The fonts of planes 1 and up with the array of all, for a face whose
  // texts may be several runs.
  void writeUpperPlanes(OutputSink& out, std::string_view fontName, const std::string& name,
                        int32_t size) const {
    if (planes > 1) writePlaneFonts(out, fontName, face(name), size, planes);
  }
};

FacePlan planFaces(const PageGeometry& layout, const PageFonts& f) {
  FacePlan plan;
  plan.planes = documentPlanes(layout.encoding);
  if (plan.planes == 0) return plan;
  plan.add(f.bodyName, plan.planes);
  plan.add(f.titleName, plan.planes);
  if (layout.gaudyOn) {
    plan.add(f.pageNumberName, 1);
    plan.add(f.dateName, 1);
    plan.add(f.gaudyTitleName, plan.planes);
  }
  if (layout.classified) plan.add(f.classificationName, plan.planes);
  return plan;
}

void writeReencodedFaces(OutputSink& out, const FacePlan& plan) {
  if (plan.planes == 0) return;
  writePlaneVectors(out, plan.planes);
  for (size_t i = 0; i < plan.names.size(); ++i) {
    writeReencodedFace(out, static_cast<int>(i), plan.names[i], plan.facePlanes[i]);
  }
}

// The fonts as the definitions name them: the re-encoded plane 0 keys.
PageFonts shownFonts(const PageFonts& f, const FacePlan& plan, const PageGeometry& layout) {
  PageFonts shown = f;
  shown.bodyName = plan.key(f.bodyName);
  shown.titleName = plan.key(f.titleName);
  if (layout.gaudyOn) {
    shown.pageNumberName = plan.key(f.pageNumberName);
    shown.dateName = plan.key(f.dateName);
    shown.gaudyTitleName = plan.key(f.gaudyTitleName);
  }
  if (layout.classified) shown.classificationName = plan.key(f.classificationName);
  return shown;
}

// shown: the fonts as the definitions name them (shownFonts).
void writeFontDefinitions(OutputSink& out, const PageGeometry& layout, const PageFonts& f,
                          const PageFonts& shown, const FacePlan& plan) {
  out.print("/BodyF /", shown.bodyName, " findfont ", layout.bodySize, " scalefont def\n");
  plan.writeUpperPlanes(out, "BodyF", f.bodyName, layout.bodySize);
  out.write("/CW BodyF setfont ( ) stringwidth pop def\n");
  out.print("/Titlef  /", shown.titleName, " findfont ", layout.titleSize, " scalefont def\n");
  plan.writeUpperPlanes(out, "Titlef", f.titleName, layout.titleSize);
  if (layout.gaudyOn) {
    writeGaudyFonts(out, shown);
    plan.writeUpperPlanes(out, "Gtitlef", f.gaudyTitleName, f.gaudyTitleSize);
  }
}

// What the page procedures draw: the decorations, and the texts of the
// document as the procedures take them, each fitted to its room.
struct PageFurniture {
  Decorations decorations;
  bool runs = false;  // texts are UTF-8 and may be several runs
  std::optional<std::string> headerText;
  std::optional<std::string> classification;
  int32_t classificationSize = 0;  // smaller than the font's for a banner too wide
};

std::u16string glyphsOf(const PageGeometry& layout, std::string_view text) {
  std::u16string glyphs;
  decodeLineCodes(text, layout.encoding, false, glyphs);
  return glyphs;
}

// A text fitted, else as given.
std::string shownText(const PageGeometry& layout, std::string_view text,
                      const std::optional<std::u16string>& fitted) {
  return fitted ? documentText(*fitted) : documentText(layout.encoding, text);
}

PageFurniture furnitureOf(const PageGeometry& layout, const DocumentFacts& facts) {
  PageFurniture p;
  p.decorations = decorationsOf(layout, facts.paper, facts.fonts);
  p.runs = layout.encoding == TextEncoding::utf8;
  TitleFit fit(layout, facts, postScriptCoding(layout.encoding));
  if (facts.headerText) {
    const std::string& text = *facts.headerText;
    p.headerText = shownText(layout, text, fit.headerText(glyphsOf(layout, text)));
  }
  if (facts.classification) {
    const std::string& text = *facts.classification;
    FittedBanner banner = fit.banner(glyphsOf(layout, text));
    p.classification = shownText(layout, text, banner.glyphs);
    p.classificationSize = banner.size;
  }
  return p;
}

void writeProcedures(OutputSink& out, const PageGeometry& layout, const PageFurniture& page,
                     const PageFonts& f, const PageFonts& shown, const FacePlan& plan) {
  out.write(
      "/K         { -2 CW mul add exch moveto (+) show } def\n"
      "/L         { CW mul add exch moveto show } def\n"
      "/T         { exch moveto show } def\n"
      "/M         { CW mul 0 rmoveto } def\n"
      "/Centre    { dup stringwidth pop 2 div neg 0 rmoveto } def\n");
  if (layout.gaudyOn) writeGaudyProcedures(out, page.decorations);
  if (layout.classified) {
    writeClassificationDefinitions(out, shown.classificationName, page.classificationSize,
                                   *page.classification);
    plan.writeUpperPlanes(out, "Classf", f.classificationName, page.classificationSize);
  }
  if (plan.planes > 1) writeRunProcedures(out);
}

// The title, the creation date and the page label, or the header text alone.
void writePlainHeader(OutputSink& out, const PageGeometry& layout, const PageFurniture& page,
                      const DocumentFacts& facts) {
  out.print("  0 setgray Titlef setfont ", layout.marginLeft, " ", layout.headerY, " moveto ");
  if (page.headerText) {
    out.print("pop pop ", *page.headerText, page.runs ? " TitlefA Sh\n" : " show\n");
  } else {
    out.write(page.runs ? "TitlefA Sh 8 M " : "show 8 M ");
    writePSString(out, facts.dates.creationDate);
    out.write(" show 8 M show\n");
  }
}

void writeStartPage(OutputSink& out, const PageGeometry& layout, const PageFurniture& page,
                    const DocumentFacts& facts) {
  out.write("/StartPage { /SavedPage save def\n");
  if (layout.classified) writeTopBanner(out, page.decorations, page.runs);
  if (!layout.showHeader) {
    out.write("pop pop ");  // the page label and the title go unused
  } else if (layout.gaudyOn) {
    writeGaudyHeader(out, page.decorations, page.runs, page.headerText, facts.dates);
  } else {
    writePlainHeader(out, layout, page, facts);
  }
  out.write("  BodyF setfont 0 setgray } def\n");
}

void writeEndPage(OutputSink& out, const PageGeometry& layout, const PageFurniture& page) {
  out.write("/EndPage   {");
  if (page.decorations.divider) writeColumnDivider(out, page.decorations);
  if (layout.classified) writeBottomBanner(out, page.decorations, page.runs);
  out.write("showpage SavedPage restore } def\n");
}

}  // namespace

void writeDocumentFonts(OutputSink& out, const DocumentFontList& list) {
  for (auto it = list.names.rbegin(); it != list.names.rend(); ++it) {
    out.write(*it);
    out.put(' ');
  }
}

void writeProlog(OutputSink& out, const PageGeometry& layout, const DocumentFacts& facts) {
  const PageFonts& f = facts.fonts;
  writeHeaderComments(out, facts);
  DocumentFontList fonts;
  registerFonts(fonts, layout, f);
  out.write("%%DocumentFonts: ");
  writeDocumentFonts(out, fonts);
  out.write("\n%%Pages: (atend)\n%%EndComments\n");
  writeDocumentSettings(out, facts, layout);
  FacePlan plan = planFaces(layout, f);
  writeReencodedFaces(out, plan);
  PageFonts shown = shownFonts(f, plan, layout);
  writeFontDefinitions(out, layout, f, shown, plan);
  PageFurniture page = furnitureOf(layout, facts);
  writeProcedures(out, layout, page, f, shown, plan);
  writeStartPage(out, layout, page, facts);
  writeEndPage(out, layout, page);
  out.write("%%EndProlog\n");
}

}  // namespace quillpage
