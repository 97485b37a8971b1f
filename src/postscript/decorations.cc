/*
 * Writes the PostScript for the gaudy header and the banners: fonts and shape procedures first,
 * then drawing lines that call them by name. The names tie the functions together: the header runs
 * G, which runs Gb and Gr, and the banners use Classf and ClassString. The definitions must
 * therefore have run before the drawing lines do.
 */
#include "postscript/decorations.h"

namespace quillpage {

namespace {

// The procedure takes x and y from the stack and draws three sides; fill closes the fourth. The
// minus sign is written literally, so width must not be negative.
void writeFilledShape(OutputSink& out, std::string_view name, int32_t width, int32_t height) {
  out.print(name, "{ newpath moveto ", width, " 0 rlineto 0 ", height, " rlineto -", width,
            " 0 rlineto fill } def\n");
}

void writeBanner(OutputSink& out, const Centred& at, bool runs) {
  out.print("  Classf setfont ", at.x, " ", at.y, " moveto ClassString ",
            runs ? "ClassfA CentreA 0 setgray Sh\n" : "Centre 0 setgray show\n");
}

}  // namespace

void writeGaudyFonts(OutputSink& out, const PageFonts& f) {
  out.print("/Gpnf    /", f.pageNumberName, " findfont ", f.pageNumberSize, " scalefont def\n");
  out.print("/Gdatef  /", f.dateName, " findfont ", f.dateSize, " scalefont def\n");
  out.print("/Gtitlef /", f.gaudyTitleName, " findfont ", f.gaudyTitleSize, " scalefont def\n");
}

void writeGaudyProcedures(OutputSink& out, const Decorations& d) {
  writeFilledShape(out, "/Gb        ", d.leftBox.width, d.leftBox.height);
  writeFilledShape(out, "/Gr        ", d.bar.width, d.bar.height);
  // Paint is opaque, so the bar, drawn last, covers the boxes wherever they overlap.
  out.print("/G         { 0.7 setgray ", d.leftBox.x, " ", d.leftBox.y, " Gb ", d.rightBox.x, " ",
            d.rightBox.y, " Gb 0.95 setgray ", d.bar.x, " ", d.bar.y, " Gr } def\n");
}

void writeClassificationDefinitions(OutputSink& out, std::string_view fontName, int32_t size,
                                    std::string_view classification) {
  out.print("/Classf  /", fontName, " findfont ", size, " scalefont def\n");
  // Written unquoted, so classification must already be complete PostScript, delimiters included.
  out.print("/ClassString ", classification, " def\n");
}

void writeTopBanner(OutputSink& out, const Decorations& d, bool runs) {
  writeBanner(out, d.topBanner, runs);
}

void writeGaudyHeader(OutputSink& out, const Decorations& d, bool runs,
                      const std::optional<std::string>& headerText, const DateTexts& dates) {
  // G comes first, or its boxes would paint over the texts. The title and page label are not
  // pushed here: they must already be on the stack, the title on top because it is shown first.
  out.write("  G\n");
  out.print("  Gtitlef setfont ", d.gaudyTitle.x, " ", d.gaudyTitle.y,
            runs ? " moveto GtitlefA CentreA 0 setgray Sh\n" : " moveto Centre 0 setgray show\n");
  // Relies on the title's font and black still being set, so it must stay right after the title.
  if (headerText) {
    out.print(d.headerText.x, " ", d.headerText.y, " moveto ", *headerText,
              runs ? " GtitlefA CentreA Sh\n" : " Centre show\n");
  }
  out.print("  Gpnf    setfont ", d.pageNumber.x, " ", d.pageNumber.y,
            " moveto Centre 1 setgray show\n");
  // The parentheses make a PostScript string, so timeText must hold no unbalanced parenthesis or
  // stray backslash.
  out.print("  Gdatef  setfont ", d.time.x, " ", d.time.y, " moveto (", dates.timeText,
            ") Centre 0 setgray show\n");
  out.print("                  ", d.date.x, " ", d.date.y, " moveto (", dates.dateText,
            ") Centre show\n");
}

// Draws downwards: a top of 700 and a bottom of 50 give "0 -650 rlineto". The top must not lie
// below the bottom, or two minus signs would meet.
void writeColumnDivider(OutputSink& out, const Decorations& d) {
  out.print(" ", d.dividerX, " ", d.dividerTopY, " moveto 0 -", d.dividerTopY - d.dividerBottomY,
            " rlineto stroke ");
}

void writeBottomBanner(OutputSink& out, const Decorations& d, bool runs) {
  writeBanner(out, d.bottomBanner, runs);
}

}  // namespace quillpage
