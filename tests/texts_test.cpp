// The script texts: line counts, lengths, the blank entries, the lines whose
// bytes matter (faces, double blanks, the slanted drawings) and the pattern
// and title lines.
#include "demo/texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>

namespace {

using std::string_view_literals::operator""sv;

// The positions in blanks count from 0, so adding or removing a script line changes count and
// shifts every later number in the set.
struct Table {
  const char* name;
  std::span<const std::string_view> lines;
  size_t count;
  std::set<int> blanks;  // the lines that are one blank
};

const Table kTables[] = {
    {"IntroLines", demo::IntroLines, 58, {2,  3,  5,  6,  9,  12, 13, 20, 21, 24, 25, 30,
                                          31, 36, 37, 39, 43, 44, 46, 47, 51, 52, 55, 56}},
    {"GreetLines", demo::GreetLines, 54, {1, 3, 36, 37, 39, 40, 41, 43, 44, 45, 48, 49, 52, 53}},
    {"InfoLines", demo::InfoLines, 26, {1, 20, 21, 22, 23, 24, 25}},
};

TEST(ScriptTables, CountsLengthsAndBlankEntries) {
  for (const Table& t : kTables) {
    // A wrong count ends the test here, before shifted lines are compared with the blanks and
    // before the last two entries are indexed.
    ASSERT_EQ(t.lines.size(), t.count) << t.name;
    for (size_t i = 0; i < t.lines.size(); ++i) {
      const std::string_view line = t.lines[i];
      EXPECT_GE(line.size(), 1u) << t.name << " " << i;
      EXPECT_LE(line.size(), 38u) << t.name << " " << i;
      // Checked both ways: a blank missing from the set fails, and so does a listed line that
      // holds text. A blank entry is one space, not an empty string, so it also meets the minimum
      // length of 1.
      EXPECT_EQ(line == " ", t.blanks.count(static_cast<int>(i)) == 1) << t.name << " " << i;
      for (char ch : line) {
        const auto code = static_cast<unsigned char>(ch);
        EXPECT_TRUE(code == 1 || code == 2 || (code >= 32 && code <= 126)) << t.name << " " << i;
      }
    }
    // Each scene ends with its line strips empty, or (Scene 1) a lone last line.
    EXPECT_EQ(t.lines[t.count - 2] == " " && t.lines[t.count - 1] == " ",
              std::string_view(t.name) != "IntroLines")
        << t.name;
  }
}

TEST(ScriptTables, LinesWhoseBytesMatter) {
  struct Case {
    std::span<const std::string_view> table;
    int line;
    std::string_view text;
    // Counted apart from text, so a blank dropped from both the table and the expected literal
    // still shows: GreetLines 5 has 17 bytes only with its final blank.
    size_t length;
  };
  const Case cases[] = {
      {demo::IntroLines, 0, "(Awesome full-blown", 19},
      {demo::IntroLines, 14, "Oh no!  Another cheap demo with no", 34},
      {demo::IntroLines, 19, "GLASS OTTER!  (Hi Vek! \x01)", 25},
      {demo::IntroLines, 33, "sleep for 2 years! \x01", 20},
      {demo::IntroLines, 40, "Oh, yeah.  You don't know who this", 34},
      {demo::IntroLines, 57, "Never know what could fucking happen!", 37},
      {demo::GreetLines, 0, "Oh, yeah.  Here's the standard greetz.", 38},
      {demo::GreetLines, 4, " /_/.  /| /  /  /", 17},
      {demo::GreetLines, 5, "/ //  /-|/_ /_ . ", 17},
      {demo::GreetLines, 46, "(I couldn't get them to fucking", 31},
      {demo::InfoLines, 9, "what little memory is left! \x02", 29},
      {demo::InfoLines, 19, "the 2 segments allocated! \x02", 27},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.table[c.line], c.text) << c.line;
    EXPECT_EQ(c.table[c.line].size(), c.length) << c.text;
  }
  // GLASS OTTER! takes 12 characters and two blanks follow, so the opening parenthesis is at 14,
  // the face at 23 and the closing parenthesis at 24, the last of 25 bytes.
  EXPECT_EQ(demo::IntroLines[19][23], '\x01');  // one character, inside the parentheses
  EXPECT_EQ(demo::IntroLines[33].back(), '\x01');
  EXPECT_EQ(demo::InfoLines[9].back(), '\x02');
}

TEST(ScriptTables, TheTitleDrawingIsTwoEqualRowsOfStrokes) {
  const std::string_view upper = demo::IntroLines[10], lower = demo::IntroLines[11];
  EXPECT_EQ(upper.size(), 21u);
  EXPECT_EQ(lower.size(), 21u);
  EXPECT_EQ(upper.front(), ' ');
  EXPECT_EQ(upper.back(), ' ');
  for (std::string_view row : {upper, lower}) {
    EXPECT_EQ(row.find_first_not_of(" _/|-'"), std::string_view::npos) << row;
  }
  EXPECT_EQ(
      std::count(upper.begin(), upper.end(), '\'') + std::count(lower.begin(), lower.end(), '\''),
      1);
  // A stroke of the upper row continues one cell to the left in the lower.
  for (size_t c = 1; c < upper.size(); ++c) {
    // Starting at column 1 keeps c - 1 from wrapping below zero. No stroke is missed, since column
    // 0 of the upper row must be a blank.
    if (upper[c] == '/') {
      EXPECT_EQ(lower[c - 1], '/') << c;
    }
  }
}

TEST(ScriptTables, GreetingsAreFourteenPairsOfThreeTo38Characters) {
  size_t longest = 0;
  int at_38 = 0;
  for (int i = 6; i <= 33; ++i) {
    const std::string_view line = demo::GreetLines[i];
    EXPECT_GE(line.size(), 3u) << i;
    EXPECT_LE(line.size(), 38u) << i;
    EXPECT_NE(line.front(), ' ') << i;
    longest = std::max(longest, line.size());
    // The comparison adds 0 or 1. GreetLines 0 also has 38 characters but lies outside this range,
    // so it does not count.
    at_38 += line.size() == 38;
  }
  EXPECT_EQ(at_38, 1) << "one greeting line is as long as the longest script line";
  EXPECT_EQ(longest, 38u);
}

TEST(PatternAndTitle, FillAllFortyCells) {
  // The fourth word has n before u, and the comparison is byte for byte, so letter order and case
  // must match. Nine words of 4 plus four blanks make 40.
  const std::string_view words[] = {"zunk", "ZUNK", "ZuNk", "Znuk"};
  for (int s = 0; s < 4; ++s) {
    std::string expected;
    for (int i = 0; i < 9; ++i) expected += words[s];
    expected += "    ";
    EXPECT_EQ(demo::WavePatterns[s], expected);
    EXPECT_EQ(demo::WavePatterns[s].size(), 40u);
  }
  EXPECT_EQ(demo::TitleLine, "Bringing the world a step closer to shit"sv);
  EXPECT_EQ(demo::TitleLine.size(), 40u);
  EXPECT_EQ(demo::LogoLetters, "GfMhzUnK"sv);
}

}  // namespace
