#pragma once
// 問題をつくる: the teacher types a sentence as it is written with kanji,
// selects the word to test and gets the question line with the word in
// katakana (MeCab's reading, editable: MeCab can be wrong) and the answer
// line, which go into a question/answer pair of Text2.

#include "sheetwork/readings/question_maker.h"
#include "sheetwork/ui/messages.h"

#include <QDialog>
#include <QStringList>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace readings {
class Mecab;
}

namespace editor {

// The question (1 to 10) whose question or answer line is line (1 for the
// first line), if any.
std::optional<int> questionOfLine(int line);

// The first question whose line is empty or missing in these lines of a
// text, if any.
std::optional<int> firstFreeQuestion(const QStringList& lines);

// Writes question and answer into the lines of question k (1 to 10) of text2,
// adding empty lines when the text is shorter; one step for undo.
void writePair(QPlainTextEdit* text2, int k, const readings::MadeQuestion& made);

class MakeQuestionDialog final : public QDialog {
    Q_OBJECT
public:
    // freeQuestion: where the pair goes by default; cursorQuestion: the pair
    // the cursor of Text2 is on, offered as the other place.
    MakeQuestionDialog(QWidget* parent, readings::Mecab& mecab, std::optional<int> freeQuestion,
                       std::optional<int> cursorQuestion);

    readings::MadeQuestion made() const;
    // Where the teacher chose to put it; empty when there is no place.
    std::optional<int> targetQuestion() const;

private:
    void buildControls();
    void readSelection();
    void updateInsertButton();

    readings::Mecab& mecab_;
    std::optional<int> freeQuestion_;
    std::optional<int> cursorQuestion_;
    QLineEdit* sentence_ = nullptr;
    QLineEdit* question_ = nullptr;
    QLineEdit* answer_ = nullptr;
    QCheckBox* atCursor_ = nullptr;
    QPushButton* insert_ = nullptr;
};

// Opens the dialog over window for text2 and writes what the teacher
// accepts. Without MeCab's dictionary it says so and changes nothing.
void runMakeQuestion(QWidget* window, QPlainTextEdit* text2, readings::Mecab* mecab, sheetwork_ui::Messages& messages);

}  // namespace editor
