// The ROM font: its drawing's shape, the converter's faults with their lines,
// the machine's font as converted from the drawing, and the glyphs the show
// depends on.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

#include "machine/machine.h"
#include "program_runner.h"
#include "tools/fontconv/font_source.h"

namespace {

using fontconv::Glyph;
using fontconv::SourceError;

// Returns the whole drawing as bytes. When the file cannot be opened the stream inserts nothing
// and the result is an empty string, not an error, so callers must test for that themselves.
std::string Drawing() {
  std::ifstream in(ZUNK_SOURCE_DIR "/assets/romfont.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Parses the drawing and turns a fault into a test failure carrying its line. ADD_FAILURE does not
// stop the caller, and the vector is then empty, so check the size before indexing by code.
std::vector<Glyph> ParsedDrawing() {
  auto parsed = fontconv::ParseFont(Drawing());
  if (auto* fault = std::get_if<SourceError>(&parsed)) {
    ADD_FAILURE() << "line " << fault->line << ": " << fault->message;
    return {};
  }
  return std::get<std::vector<Glyph>>(parsed);
}

// A minimal well-formed source: every code blank, the printable ones named by
// themselves.
std::string BlankSource() {
  std::string text = "; remark\n";
  for (int code = 0; code < 128; ++code) {
    text += "\ncode " + std::to_string(code) + " ";
    // Codes 32 to 126 must carry their own character in quotes; the control codes and 127 take any
    // name, here the same word for all.
    text += code >= 32 && code <= 126 ? std::string("'") + char(code) + "'" : std::string("sym");
    text += "\n";
    for (int row = 0; row < 8; ++row) text += "........\n";
  }
  return text;
}

// Line numbers in BlankSource: code c's header is line 3 + 10c, its rows follow.
int HeaderLine(int code) {
  return 3 + 10 * code;
}

// Lines count from 1 and the line must exist. The newline stays in place, so the lines after it
// keep their numbers and replacements can be chained.
std::string ReplaceLine(std::string text, int line, const std::string& with) {
  size_t begin = 0;
  for (int i = 1; i < line; ++i) begin = text.find('\n', begin) + 1;
  size_t end = text.find('\n', begin);
  return text.replace(begin, end - begin, with);
}

TEST(FontDrawing, HasAllCodesInEightByEightCells) {
  // The drawing itself: 128 blocks, each a header and 8 rows of 8 cells.
  const std::string text = Drawing();
  ASSERT_FALSE(text.empty()) << "assets/romfont.txt not found";
  std::istringstream lines(text);
  std::string line;
  int blocks = 0;
  while (std::getline(lines, line)) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It skips remarks and blank lines between blocks.
    if (line.rfind("code ", 0) != 0) continue;
    ++blocks;
    for (int row = 0; row < 8; ++row) {
      ASSERT_TRUE(std::getline(lines, line));
      // The block has already been counted, hence the minus one to print its code.
      ASSERT_EQ(line.size(), 8u) << "block " << blocks - 1 << " row " << row;
      EXPECT_EQ(line.find_first_not_of("#."), std::string::npos) << line;
    }
  }
  EXPECT_EQ(blocks, 128);
  EXPECT_EQ(ParsedDrawing().size(), 128u);
}

// Compares a fresh parse with the font built into the machine, row by row, so a drawing and a
// built font that have drifted apart fail here.
TEST(FontDrawing, MachineFontIsTheConvertedDrawing) {
  const auto glyphs = ParsedDrawing();
  ASSERT_EQ(glyphs.size(), 128u);
  for (int code = 0; code < 128; ++code) {
    const uint8_t* rom = machine::RomFontGlyph(static_cast<uint8_t>(code));
    for (int g = 0; g < 8; ++g) ASSERT_EQ(rom[g], glyphs[code].rows[g]) << code << " row " << g;
  }
}

TEST(FontConverter, ReadsCellsLeftmostInBitSeven) {
  // The first and last rows are set to patterns that are not mirror images of each other, so a
  // flipped row order shows. The leftmost cell is 0x80 and the rightmost 0x01: "#......#" gives
  // 0x81, and ".##....#" gives 0x40 + 0x20 + 0x01 = 0x61.
  std::string text = ReplaceLine(BlankSource(), HeaderLine(65) + 1, "#......#");
  text = ReplaceLine(text, HeaderLine(65) + 8, ".##....#");
  auto parsed = fontconv::ParseFont(text);
  ASSERT_TRUE(std::holds_alternative<std::vector<Glyph>>(parsed));
  const Glyph& a = std::get<std::vector<Glyph>>(parsed)[65];
  EXPECT_EQ(a.name, "'A'");
  EXPECT_EQ(a.rows[0], 0x81);
  EXPECT_EQ(a.rows[7], 0x61);
  const std::string cpp = fontconv::EmitFontCpp(std::get<std::vector<Glyph>>(parsed), "f.txt");
  EXPECT_NE(cpp.find("0x81, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x61,"), std::string::npos);
  EXPECT_NE(cpp.find("const uint8_t kRomFont[kRomFontCodes * 8]"), std::string::npos);
}

TEST(FontConverter, RejectsMalformedDrawingsNamingTheLine) {
  const std::string good = BlankSource();
  struct Case {
    const char* what;
    std::string text;
    int line;
    const char* says;
  };
  const int a = HeaderLine(65);
  const Case cases[] = {
      {"short row", ReplaceLine(good, a + 3, "#######"), a + 3, "row 3 of code 65"},
      {"long row", ReplaceLine(good, a + 3, "#########"), a + 3, "8 cells"},
      {"stray cell", ReplaceLine(good, a + 8, "...x...."), a + 8, "row 8 of code 65"},
      {"codes out of order", ReplaceLine(good, a, "code 66 'B'"), a, "expected code 65"},
      {"printable misnamed", ReplaceLine(good, a, "code 65 'B'"), a, "named 'A'"},
      {"no name", ReplaceLine(good, HeaderLine(3), "code 3"), HeaderLine(3), "no name"},
      {"not a header", ReplaceLine(good, a, "A"), a, "header of code 65"},
      {"too few rows", good.substr(0, good.size() - 9), HeaderLine(127) + 7, "after 7 of its 8"},
      {"codes missing", good.substr(0, good.find("\ncode 100")), HeaderLine(99) + 8,
       "before code 100"},
      {"more than 128", good + "code 128 extra\n", HeaderLine(128) - 1, "after code 127"},
      {"empty file", "", 1, "before code 0"},
  };
  for (const Case& c : cases) {
    auto parsed = fontconv::ParseFont(c.text);
    ASSERT_TRUE(std::holds_alternative<SourceError>(parsed)) << c.what;
    const SourceError& fault = std::get<SourceError>(parsed);
    EXPECT_EQ(fault.line, c.line) << c.what << ": " << fault.message;
    EXPECT_NE(fault.message.find(c.says), std::string::npos) << c.what << ": " << fault.message;
  }
}

TEST(FontConverter, ToolReportsFileAndLineAndWritesNothing) {
  testing_support::TempDir dir;
  const auto drawing = dir.path() / "font.txt";
  const auto output = dir.path() / "font.cpp";
  // The temporary stream closes at the end of this statement, so the drawing is complete on disk
  // before the tool reads it.
  std::ofstream(drawing) << ReplaceLine(BlankSource(), HeaderLine(65) + 2, "##");
  auto run = testing_support::RunProgram({ZUNK_FONTCONV, drawing.string(), output.string()});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("font.txt:" + std::to_string(HeaderLine(65) + 2) + ": row 2 of code 65"),
            std::string::npos)
      << run.err;
  // One newline means a single message, with no follow-up faults from the rows after the bad one.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
  // Neither the output nor its partial file may remain after a fault.
  EXPECT_FALSE(std::filesystem::exists(output));
  EXPECT_FALSE(std::filesystem::exists(output.string() + ".partial"));

  std::ofstream(drawing, std::ios::trunc) << BlankSource();
  // The same paths succeed with a good drawing, so the refusal above came from the drawing alone.
  EXPECT_EQ(
      testing_support::RunProgram({ZUNK_FONTCONV, drawing.string(), output.string()}).exit_code, 0);
  EXPECT_TRUE(std::filesystem::exists(output));
}

// --- The glyphs the show depends on, from the machine's font ---

uint8_t Column(uint8_t code, int b) {
  const uint8_t* glyph = machine::RomFontGlyph(code);
  uint8_t set = 0;
  // Gathers one column over all eight rows, with b running from 0 at the left to 7 at the right.
  // The result is 0 when the column is blank, otherwise the mask itself, such as 0x01 for b = 7.
  for (int g = 0; g < 8; ++g) set |= glyph[g] & (0x80 >> b);
  return set;
}

TEST(RomFont, BlanksAreEmptyAndTheFacesDiffer) {
  for (uint8_t code : {0, 32}) {
    for (int g = 0; g < 8; ++g) EXPECT_EQ(machine::RomFontGlyph(code)[g], 0) << int(code);
  }
  int differing = 0, open = 0, filled = 0;
  for (int g = 0; g < 8; ++g) {
    differing += machine::RomFontGlyph(1)[g] != machine::RomFontGlyph(2)[g];
    open += std::popcount(machine::RomFontGlyph(1)[g]);
    filled += std::popcount(machine::RomFontGlyph(2)[g]);
  }
  EXPECT_GT(differing, 0);
  EXPECT_GT(filled, open) << "code 2 is the filled face";
  // Without this a blank code 1 would pass both comparisons above.
  EXPECT_GT(open, 0);
}

TEST(RomFont, LettersStandInTheClassicCell) {
  // Stems and slab serifs reach the leftmost column; round and narrow
  // letters stand clear of it; the rightmost column is the gap between
  // letters and digits.
  for (char ch : std::string("BDEFHKLMNPRUbhkmnu")) EXPECT_NE(Column(ch, 0), 0) << ch;
  for (char ch : std::string("Iilt")) EXPECT_EQ(Column(ch, 0), 0) << ch;
  for (int ch = 0; ch < 128; ++ch) {
    if (std::isalnum(ch)) {
      EXPECT_EQ(Column(ch, 7), 0) << char(ch);
    }
  }
  // Every printable character but the blank has a mark of its own.
  for (int ch = 33; ch < 127; ++ch) {
    // Column 7 is left out, so a glyph with pixels only in the rightmost column would fail.
    EXPECT_GT(Column(ch, 0) | Column(ch, 1) | Column(ch, 2) | Column(ch, 3) | Column(ch, 4) |
                  Column(ch, 5) | Column(ch, 6),
              0)
        << char(ch);
  }
}

}  // namespace
