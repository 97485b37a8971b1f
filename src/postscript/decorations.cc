#include "postscript/decorations.h"

#include "postscript/page_writer.h"

namespace quillpage {

namespace {

int32_t bandY(const LayoutState& l, const PaperType& paper) { return l.headerY - 100 * paper.boxHeight; }

// The middle of the text area, between the margins.
int32_t centreX(const LayoutState& l) { return (l.marginLeft - l.marginRight + l.pageWidth) / 2; }

void writeFilledShape(OutputSink& out, std::string_view name, int32_t width, int32_t height) {
  out.print(name, "{ newpath moveto ", width, " 0 rlineto 0 ", height, " rlineto -", width,
            " 0 rlineto fill } def\n");
}

// A UTF-8 text may be several runs: CentreA and Sh measure and show it
// with the face's fonts of every plane.
bool textInRuns(const LayoutState& l) { return l.encoding == TextEncoding::utf8; }

void writeBanner(OutputSink& out, const LayoutState& l, int32_t baseline) {
  out.print("  Classf setfont ", l.pageWidth / 2, " ", baseline, " moveto ClassString ",
            textInRuns(l) ? "ClassfA CentreA 0 setgray Sh\n" : "Centre 0 setgray show\n");
}

}  // namespace

void writeGaudyFonts(OutputSink& out, const PrologFonts& f) {
  out.print("/Gpnf    /", f.pageNumberName, " findfont ", f.pageNumberSize, " scalefont def\n");
  out.print("/Gdatef  /", f.dateName, " findfont ", f.dateSize, " scalefont def\n");
  out.print("/Gtitlef /", f.gaudyTitleName, " findfont ", f.gaudyTitleSize, " scalefont def\n");
}

void writeGaudyProcedures(OutputSink& out, const LayoutState& l, const PaperType& paper) {
  int32_t boxWidth = 100 * paper.boxWidth;
  int32_t barWidth = l.pageWidth - l.marginLeft - l.marginRight - 2 * boxWidth;
  int32_t y = bandY(l, paper);
  writeFilledShape(out, "/Gb        ", boxWidth, 100 * paper.boxHeight);
  writeFilledShape(out, "/Gr        ", barWidth, 100 * paper.barHeight);
  out.print("/G         { 0.7 setgray ", l.marginLeft, " ", y, " Gb ",
            l.pageWidth - l.marginRight - boxWidth, " ", y, " Gb 0.95 setgray ",
            l.marginLeft + boxWidth, " ", y, " Gr } def\n");
}

void writeClassificationDefinitions(OutputSink& out, const LayoutState& l, const PrologFonts& f) {
  out.print("/Classf  /", f.classificationName, " findfont ", f.classificationSize, " scalefont def\n");
  out.write("/ClassString ");
  out.write(documentText(l, *l.classification));
  out.write(" def\n");
}

void writeTopBanner(OutputSink& out, const LayoutState& l) { writeBanner(out, l, l.classificationTopY); }

// Paper dimensions are in points and positions in hundredths, so a factor
// of 50 is half a dimension (a box's middle), 35 is 0.35 of the bar's
// height (the title's baseline in the bar) and 60 is 0.6 of the box height
// (the line between the date and the time). The text offsets 7/20 and 7/10
// of a font size lower a baseline by about half the height of capitals.
void writeGaudyHeader(OutputSink& out, const LayoutState& l, const PaperType& paper,
                      const PrologFonts& f, const std::optional<std::string>& headerText,
                      const DateTexts& dates) {
  int32_t middle = centreX(l);
  int32_t leftBoxMiddle = l.marginLeft + 50 * paper.boxWidth;
  int32_t dateY = l.headerY - 60 * paper.boxHeight;
  out.write("  G\n");
  out.print("  Gtitlef setfont ", middle, " ", bandY(l, paper) + 35 * paper.barHeight,
            textInRuns(l) ? " moveto GtitlefA CentreA 0 setgray Sh\n"
                          : " moveto Centre 0 setgray show\n");
  if (headerText) {
    out.print(middle, " ", l.headerY - 35 * paper.barHeight, " moveto ");
    out.write(documentText(l, *headerText));
    out.write(textInRuns(l) ? " GtitlefA CentreA Sh\n" : " Centre show\n");
  }
  out.print("  Gpnf    setfont ", l.pageWidth - l.marginRight - 50 * paper.boxWidth, " ",
            l.headerY - 50 * paper.boxHeight - 7 * f.pageNumberSize / 20,
            " moveto Centre 1 setgray show\n");
  out.print("  Gdatef  setfont ", leftBoxMiddle, " ", dateY - 7 * f.dateSize / 10, " moveto (",
            dates.timeText, ") Centre 0 setgray show\n");
  out.print("                  ", leftBoxMiddle, " ", dateY + 7 * f.dateSize / 10, " moveto (",
            dates.dateText, ") Centre show\n");
}

void writeColumnDivider(OutputSink& out, const LayoutState& l, const PaperType& paper) {
  out.print(" ", l.marginLeft + l.columnWidth + 50 * paper.gutter, " ", l.topY, " moveto 0 -",
            l.topY - l.bottomY, " rlineto stroke ");
}

void writeBottomBanner(OutputSink& out, const LayoutState& l) { writeBanner(out, l, l.classificationBottomY); }

}  // namespace quillpage
