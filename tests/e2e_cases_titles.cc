// The end-to-end cases of one topic: titles and banners that do not fit their room.
// Each case's expected outcome is golden/NAME.txt, as for e2e_cases.cc. The
// tests below read the documents back with Ghostscript and pdftotext.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "consumers.h"
#include "e2e_harness.h"
#include "pdf_consumers.h"
#include "layout/utf8_for_tests.h"

namespace e2e {

namespace {

const std::vector<std::string> kGuest = {"LOGNAME=guest"};

// 68 characters: the date and the page number went off the page.
const std::string kLongPath =
    "projects/quillpage/releases/version-1.13/notes/release-notes-v20.txt";
const std::vector<std::pair<std::string, std::string>> kLongPathFiles = {
    {"projects/", ""},
    {"projects/quillpage/", ""},
    {"projects/quillpage/releases/", ""},
    {"projects/quillpage/releases/version-1.13/", ""},
    {"projects/quillpage/releases/version-1.13/notes/", ""},
    {kLongPath, "What changed.\n"}};
// 100 characters: it covered the gaudy boxes and ran off both edges.
const std::string kLongName =
    "quarterly-report-of-the-northern-region-sales-and-marketing-department-for-the-fiscal-"
    "years-2024.txt";
// The default plain header holds 45 characters of Courier-Bold 10 before
// the date and a page label of five digits.
const std::string kFits = "forty-five-characters-of-this-name-fit-in.txt";
const std::string kTooLong = "forty-six-characters-of-this-title-are-cut.txt";
// Set smaller in landscape, where it was cut at both edges.
const std::string kBanner = "CONFIDENTIAL - INTERNAL USE ONLY - DO NOT DISTRIBUTE";
// Too wide even at half its size.
const std::string kLongBanner =
    kBanner + " - PROPERTY OF THE NORTHERN REGION - RETURN AFTER READING";
const std::string kLongHeaderText =
    "Minutes of the meeting of the steering committee on the release of version 1.13, "
    "with the actions agreed";
const std::string kUtf8Title =
    "Ελληνικά/Отчёт о продажах северного региона – итоги за 2024 год (édition définitive).txt";
const std::string kLatinTitle =
    "Verkäufe/Übersicht über die Verkäufe der nördlichen Region – Geschäftsjahr 2024 "
    "(édition définitive).txt";
const std::string kUtf8Banner = "СЕКРЕТНО – ТОЛЬКО ДЛЯ СЛУЖЕБНОГО ПОЛЬЗОВАНИЯ – ΩΜΕΓΑ";

}  // namespace

std::vector<Case> titleCases() {
  return {
      // Each input's title is fitted on its own: notes.txt stays whole.
      {"title_long_path_plain",
       {"-p", "-", "notes.txt", kLongPath},
       kGuest,
       kNoInput,
       kLongPathFiles},
      {"title_plain_fits_to_the_character",
       {"-p", "-", kFits, kTooLong},
       kGuest,
       kNoInput,
       {{kFits, "hello\n"}, {kTooLong, "hello\n"}}},
      {"title_long_name_gaudy",
       {"-G", "-p", "-", kLongName},
       kGuest,
       kNoInput,
       {{kLongName, "hello\n"}}},
      {"title_long_name_gaudy_landscape_pdf",
       {"-r2G", "-O", "pdf", "-p", "-", kLongName},
       kGuest,
       kNoInput,
       {{kLongName, "hello\n"}}},
      {"title_i_text_landscape",
       {"-r", "-i", kLongName + kLongName, "-p", "-", "notes.txt"},
       kGuest},
      {"title_header_text_plain", {"-b", kLongHeaderText, "-p", "-", "notes.txt"}, kGuest},
      {"title_header_text_gaudy",
       {"-G", "-b", kLongHeaderText, "-i", kLongName, "-p", "-", "notes.txt"},
       kGuest},
      // Under -X ascii the PostScript fonts keep their own encoding, where an
      // apostrophe is a right quote, wider in Times than the straight one a
      // PDF shows: the same title keeps fewer of them.
      {"title_own_encoding_apostrophes",
       {"-F", "Times-Roman10", "-i", std::string(120, '\''), "-p", "-", "notes.txt"},
       kGuest},
      // A title font the PostScript knows no widths of is measured as
      // Helvetica-Bold.
      {"title_font_without_metrics",
       {"-F", "Palatino-Roman12", "-p", "-", kLongPath},
       kGuest,
       kNoInput,
       kLongPathFiles},
      {"banner_smaller_landscape", {"-r", "-S", kBanner, "-p", "-", "notes.txt"}, kGuest},
      {"banner_smaller_landscape_pdf",
       {"-r", "-S", kBanner, "-O", "pdf", "-p", "-", "notes.txt"},
       kGuest},
      {"banner_half_then_shortened", {"-S", kLongBanner, "-p", "-", "notes.txt"}, kGuest},
      {"title_utf8_gaudy_banner",
       {"-X", "utf-8", "-G", "-S", kUtf8Banner, "-i", kUtf8Title, "-p", "-", "notes.txt"},
       kGuest},
      // Characters of Windows-1252 alone: the PDF names the standard fonts.
      {"title_utf8_plain_pdf",
       {"-X", "utf-8", "-O", "pdf", "-i", kLatinTitle, "-p", "-", "notes.txt"},
       kGuest},
  };
}

namespace {

using consumers::PlacedCharacter;

// The A4 sheet and its text area, in points.
struct Sheet {
  bool landscape = false;
  double width() const { return landscape ? 842 : 595; }
  double left() const { return landscape ? 36 : 25; }
  double right() const { return width() - 25; }
};

// Ghostscript places a turned page's characters on the upright sheet in
// one box for a whole run; the page turned back onto a landscape sheet has
// a box for every character. A PDF page is turned back by its /Rotate.
std::vector<PlacedCharacter> pageOne(const std::string& document, const Sheet& sheet) {
  std::string turnedBack = document;
  if (sheet.landscape && document.rfind("%!", 0) == 0) {
    turnedBack =
        "%!\n<< /PageSize [842 595] >> setpagedevice 0 595 translate -90 rotate\n" + document;
  }
  std::vector<PlacedCharacter> placed;
  for (const PlacedCharacter& c : consumers::placedCharacters(turnedBack)) {
    if (c.page == 1) placed.push_back(c);
  }
  return placed;
}

// The characters of a row, left to right, a blank where a gap is.
std::u32string rowText(std::vector<PlacedCharacter> row) {
  std::sort(row.begin(), row.end(),
            [](const PlacedCharacter& a, const PlacedCharacter& b) { return a.left < b.left; });
  std::u32string text;
  double end = -1;
  for (const PlacedCharacter& c : row) {
    if (end >= 0 && c.left > end + 1 && (text.empty() || text.back() != U' ')) text += U' ';
    if (c.character != U' ' || (!text.empty() && text.back() != U' ')) text += c.character;
    end = c.right;
  }
  while (!text.empty() && text.back() == U' ') text.pop_back();
  return text;
}

// Rows by baseline, from the top of the page.
std::map<long, std::vector<PlacedCharacter>> rowsOf(const std::vector<PlacedCharacter>& placed) {
  std::map<long, std::vector<PlacedCharacter>> rows;
  for (const PlacedCharacter& c : placed) rows[std::lround(c.baseline)].push_back(c);
  return rows;
}

// A title shown whole, or shortened from the left behind "..." to an end
// of it that still holds its last path component, the file's name.
::testing::AssertionResult showsTitle(const std::u32string& shown, const std::string& titleUtf8,
                                      bool mustShorten) {
  std::u32string title = consumers::codePoints(titleUtf8);
  if (shown == title && !mustShorten) return ::testing::AssertionSuccess();
  if (shown.rfind(U"...", 0) != 0) return ::testing::AssertionFailure() << "not shortened";
  std::u32string end = shown.substr(3);
  size_t slash = title.rfind(U'/');
  size_t nameLength = slash == std::u32string::npos ? title.size() : title.size() - slash - 1;
  if (end.size() >= title.size() ||
      title.compare(title.size() - end.size(), end.size(), end) != 0) {
    return ::testing::AssertionFailure() << "not an end of the title";
  }
  if (end.size() < std::min(nameLength, size_t{20})) {
    return ::testing::AssertionFailure() << "lost the file's name";
  }
  return ::testing::AssertionSuccess();
}

std::string utf8(const std::u32string& text) {
  std::string bytes;
  for (char32_t c : text) quillpage::appendUtf8(bytes, c);
  return bytes;
}

struct FitCase {
  const char* name = "";
  std::vector<std::string> options = {};
  std::string title = "";  // of the one input: its name, or the -i text
  std::vector<std::pair<std::string, std::string>> files = {};
  bool landscape = false;
  bool gaudy = false;
  std::optional<std::string> banner = {};
  bool bannerShortened = false;  // else smaller, but whole
  bool shortened = true;         // the title
};

const std::string kDate = "Mon Dec 07 02:15:00 1992";

// The row of a plain header: the title, the date, the page number.
void expectPlainHeader(const std::u32string& row, const FitCase& c, bool readable) {
  std::u32string tail = consumers::codePoints(" " + kDate + " 1");
  ASSERT_GT(row.size(), tail.size()) << utf8(row);
  ASSERT_EQ(row.substr(row.size() - tail.size()), tail) << utf8(row);
  if (!readable) return;
  EXPECT_TRUE(showsTitle(row.substr(0, row.size() - tail.size()), c.title, c.shortened))
      << utf8(row);
}

// The gaudy band (bandTop from the top of the sheet, in points): the date
// and the time alone in the left box, the page number alone in the right,
// the title between them, clear of both.
void expectGaudyHeader(const std::vector<PlacedCharacter>& placed, const Sheet& sheet,
                       double bandTop, const FitCase& c, bool readable) {
  double leftBox = sheet.left() + 72, rightBox = sheet.right() - 72;
  std::u32string inLeft, inRight;
  std::vector<PlacedCharacter> inBar;
  for (const PlacedCharacter& ch : placed) {
    if (ch.baseline <= bandTop || ch.baseline > bandTop + 37) continue;  // a banner, the body
    double middle = (ch.left + ch.right) / 2;
    if (middle < leftBox) {
      inLeft += ch.character;
    } else if (middle > rightBox) {
      inRight += ch.character;
    } else {
      EXPECT_GE(ch.left, leftBox - 1) << "over the left box";
      EXPECT_LE(ch.right, rightBox + 1) << "over the right box";
      inBar.push_back(ch);
    }
  }
  std::sort(inLeft.begin(), inLeft.end());
  std::u32string dateAndTime = U"07 Dec 9202:15:00";
  std::sort(dateAndTime.begin(), dateAndTime.end());
  EXPECT_EQ(utf8(inLeft), utf8(dateAndTime));
  EXPECT_EQ(utf8(inRight), "1");
  auto rows = rowsOf(inBar);
  ASSERT_FALSE(rows.empty());
  std::u32string title = rowText(rows.rbegin()->second);  // the lowest row of the bar
  if (readable) {
    EXPECT_TRUE(showsTitle(title, c.title, c.shortened)) << utf8(title);
  }
}

bool ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char ch) { return ch >= 0x20 && ch < 0x7f; });
}

// Whether -S, -b, gaudy or not, portrait or landscape, PostScript or PDF:
// every character of the page stands within the margins; a title too wide
// is shortened to an end that keeps the file's name, and the date and the
// page number are there whole; a banner too wide is whole when it fits at
// half its size, else shortened the same way.
TEST(TitlesThatDoNotFit, StandWholeWithinTheMargins) {
  const FitCase cases[] = {
      {.name = "plain path", .title = kLongPath, .files = kLongPathFiles},
      {.name = "plain, one too many", .title = kTooLong, .files = {{kTooLong, "x\n"}}},
      {.name = "plain, fits", .title = kFits, .files = {{kFits, "x\n"}}, .shortened = false},
      {.name = "plain landscape",
       .options = {"-r", "-i", kLongName + kLongName},
       .title = kLongName + kLongName,
       .landscape = true},
      {.name = "gaudy",
       .options = {"-G"},
       .title = kLongName,
       .files = {{kLongName, "x\n"}},
       .gaudy = true},
      {.name = "gaudy landscape, fits",
       .options = {"-r2G"},
       .title = kLongName,
       .files = {{kLongName, "x\n"}},
       .landscape = true,
       .gaudy = true,
       .shortened = false},
      {.name = "gaudy, banner too wide at half",
       .options = {"-G", "-S", kLongBanner},
       .title = kLongName,
       .files = {{kLongName, "x\n"}},
       .gaudy = true,
       .banner = kLongBanner,
       .bannerShortened = true},
      {.name = "banner landscape",
       .options = {"-r", "-S", kBanner},
       .title = kLongPath,
       .files = kLongPathFiles,
       .landscape = true,
       .banner = kBanner,
       .shortened = false},
      {.name = "gaudy landscape, -b",
       .options = {"-r", "-G", "-b", kLongHeaderText + kLongHeaderText, "-i",
                   kLongName + kLongName},
       .title = kLongName + kLongName,
       .landscape = true,
       .gaudy = true},
      {.name = "utf-8 gaudy",
       .options = {"-X", "utf-8", "-G", "-S", kUtf8Banner, "-i", kUtf8Title},
       .title = kUtf8Title,
       .gaudy = true,
       .banner = kUtf8Banner},
      {.name = "utf-8 plain", .options = {"-X", "utf-8", "-i", kUtf8Title}, .title = kUtf8Title},
  };
  for (const FitCase& c : cases) {
    Sheet sheet{c.landscape};
    for (const char* format : {"ps", "pdf"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + format);
      Case run{"fit", c.options, kGuest, kNoInput, c.files};
      run.args.insert(run.args.end(),
                      {"-O", format, "-p", "-", c.files.empty() ? "notes.txt" : c.title});
      Outcome o = runCase(run);
      ASSERT_EQ(o.status, 0) << o.err;
      // Ghostscript reads the characters of a PDF's standard fonts in the
      // standard encoding: only ASCII comes back as written there.
      bool readable =
          format == std::string("ps") || (ascii(c.title) && ascii(c.banner.value_or("")));
      std::vector<PlacedCharacter> placed = pageOne(o.out, sheet);
      ASSERT_FALSE(placed.empty());
      for (const PlacedCharacter& ch : placed) {
        EXPECT_GE(ch.left, sheet.left() - 1) << utf8(std::u32string(1, ch.character));
        EXPECT_LE(ch.right, sheet.right() + 1) << utf8(std::u32string(1, ch.character));
      }
      auto rows = rowsOf(placed);
      auto row = rows.begin();
      if (c.banner) {
        // The top banner is the first row, the bottom banner the last.
        std::u32string banner = rowText(row->second);
        if (readable) {
          EXPECT_TRUE(showsTitle(banner, *c.banner, c.bannerShortened)) << utf8(banner);
        }
        EXPECT_EQ(banner, rowText(rows.rbegin()->second));
        ++row;
      }
      if (c.gaudy) {
        // The band hangs from the top banner's baseline, else from the top margin.
        expectGaudyHeader(placed, sheet, c.banner ? rows.begin()->first : 25, c, readable);
      } else {
        expectPlainHeader(rowText(row->second), c, readable);
      }
    }
  }
}

// pdftotext reads the shortened title, the date and the page number as one
// line of the PDF, as its reader sees them.
TEST(TitlesThatDoNotFit, PdftotextReadsTheHeaderLine) {
  Case run{"fit", {"-O", "pdf", "-p", "-", kLongPath}, kGuest, kNoInput, kLongPathFiles};
  Outcome o = runCase(run);
  ASSERT_EQ(o.status, 0) << o.err;
  std::string text = pdfconsumers::pdfText(o.out);
  std::string line = text.substr(0, text.find('\n'));
  // 45 characters in all.
  EXPECT_EQ(line, "..." + kLongPath.substr(kLongPath.size() - 42) + " " + kDate + " 1");
}

}  // namespace

}  // namespace e2e
