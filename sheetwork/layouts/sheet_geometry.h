#pragma once
// Where everything of a sheet lies: the one table both layouts, their
// answers and the preview's warnings read. Positions are base millimetres
// for B5 (sheet_options.h scales them), x across the sheet as the printer
// holds it, y down it; text sizes are points, pens printer dots. The two
// layouts differ only in the pitch of the question rows.

namespace layouts {

struct TextPlace {
    double x, y;  // the text cell's top-left corner
    double points;
};

// The heading part: line 1 larger, lines 2 and 3 in the question size.
inline constexpr TextPlace kHeading[] = {{18, 17, 16}, {18, 26, 12}, {15, 35, 12}};

// The header frame around the heading part, split before the 名前 box (the
// title part ends there), around the name field and before the score.
inline constexpr double kFrameLeft = 15;
inline constexpr double kFrameRight = 160;  // also where every box of a row ends
inline constexpr double kFrameTop = 15;
inline constexpr double kFrameBottom = 33;
inline constexpr double kTitleEnd = 79;
inline constexpr double kNameFieldEnd = 85;
inline constexpr double kScoreStart = 143;
inline constexpr int kFramePen = 6;
inline constexpr int kFieldPen = 3;
inline constexpr int kBoxPen = 1;

// The labels of the header frame.
inline constexpr double kLabelPoints = 11;
inline constexpr TextPlace kNameLabels[] = {{80, 18, kLabelPoints}, {80, 26, kLabelPoints}};  // 前, 名
inline constexpr TextPlace kScoreLabel = {155, 16, kLabelPoints};  // 点

// Question rows: the question, its circled number before it, and in the
// row's boxes (14 mm deep, from 5 mm above the row) the number again and
// the room for the answer.
inline constexpr double kQuestionX = 19;
inline constexpr double kQuestionPoints = 12;
inline constexpr double kFirstRowY = 48;
inline constexpr double kRowNumberX = 13;
inline constexpr double kNumberBoxLeft = 110;
inline constexpr double kBoxNumberX = 111;
inline constexpr double kAnswerBoxLeft = 116;
inline constexpr double kBoxAboveRow = 5;
inline constexpr double kBoxDepth = 14;

// The reading test's sideline beside a question's word: this far on the
// right of the line (above the row as the printer holds the sheet), a
// tenth of an em short of the word's first and last cells.
inline constexpr double kSidelineGap = 1.0;
inline constexpr double kSidelineInsetEm = 0.1;

// Layout 1's answer sheet: each answer 4 mm inside its answer box.
inline constexpr double kAnswerSheetX = 120;
inline constexpr double kAnswerSheetPoints = 12;

// Layout 2's strip below the rows: a dotted rule across the frame's width,
// then the answers in two rows of five, 30 mm apart.
inline constexpr double kStripRuleY = 215;
inline constexpr double kStripRowY[] = {220, 225};
inline constexpr double kStripFirstX = 15;
inline constexpr double kStripColumnStep = 30;
inline constexpr int kStripColumns = 5;
inline constexpr double kStripPoints = 9;

struct RowPitch {
    double mm;

    // Base y of question row k (1 to 10): its text and circled numbers.
    constexpr double rowY(int k) const { return kFirstRowY + mm * (k - 1); }
    constexpr double boxTop(int k) const { return rowY(k) - kBoxAboveRow; }
};

inline constexpr RowPitch kLayout1Rows{19};  // Module2: answers on a separate sheet
inline constexpr RowPitch kLayout2Rows{16};  // Module3: answers along the sheet's edge

// Where layout 2 places answer k (1 to 10) in its strip.
constexpr TextPlace stripAnswer(int k)
{
    const int column = (k - 1) % kStripColumns;
    return {kStripFirstX + kStripColumnStep * column, kStripRowY[(k - 1) / kStripColumns], kStripPoints};
}

// Where each text's room ends along its line (x): a longer text is set
// closer to end there (platform::TextMark). Heading lines 1 and 2 stand in
// the title part, before the 名前 box; line 3 has its own column across the
// frame. A question ends before its number box; an answer of layout 1 in its
// box; an answer of layout 2 before the next in its row, the last of a row
// at the frame's end, where the strip's rule ends.
inline constexpr double kHeadingEnd[] = {kTitleEnd, kTitleEnd, kFrameRight};
inline constexpr double kQuestionEnd = kNumberBoxLeft;
inline constexpr double kAnswerSheetEnd = kFrameRight;
constexpr double stripAnswerEnd(int k)
{
    return k % kStripColumns == 0 ? kFrameRight : stripAnswer(k).x + kStripColumnStep;
}

}  // namespace layouts
