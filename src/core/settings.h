// Every option value of a run with its built-in default. Filled by the
// QUILLPAGE scan, then the command line; only read once the prolog starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quillpage {

struct Settings {
  bool rotated = false;
  int16_t columns = 1;
  std::optional<std::string> outputFile;
  std::optional<std::string> bodyFont;
  std::optional<std::string> titleFont;
  bool wrapLines = true;
  bool showHeader = true;
  std::optional<std::string> headerText;
  int16_t copies = 1;
  bool gaudy = false;
  int16_t linesPerColumn = 0;  // 0: as many as fit
  std::optional<std::string> classification;
  bool lineNumbers = false;
  std::string printer = "prn";
  int16_t tabStop = 8;
  bool passThrough = false;
  std::optional<std::string> fileTitle;
  std::string paperType = "A4";
  std::string encoding = "ascii";  // of the input text: ascii, latin1 or utf-8
  bool encodingGiven = false;       // by -X; else the locale may choose
  std::optional<std::string> outputFormat;  // -O: pdf or ps; unset: by the output's name
};

}  // namespace quillpage
