/*
 * Puts a question/answer pair made from a sentence into Text2. runMakeQuestion splits Text2 into
 * lines, finds the first free question and the question under the cursor, and passes both to the
 * dialog. The dialog refills its question and answer lines from MeCab whenever the sentence's
 * selection changes, and its checkbox picks which of the two places is the target. On acceptance
 * writePair writes the pair there as one edit.
 */
#include "make_question_dialog.h"

#include "sheetwork/readings/mecab_reader.h"
#include "sheetwork/worksheet_files/worksheet.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace editor {

using worksheet::kSheetShape;

// Every question is tried in turn, so a line that is neither a question line nor an answer line of
// any question gives nullopt.
std::optional<int> questionOfLine(int line)
{
    for (int k = 1; k <= kSheetShape.questions; ++k) {
        if (line == kSheetShape.questionLine(k) || line == kSheetShape.answerLine(k))
            return k;
    }
    return std::nullopt;
}

std::optional<int> firstFreeQuestion(const QStringList& lines)
{
    for (int k = 1; k <= kSheetShape.questions; ++k) {
        // lines is indexed from 0 while questionLine counts from 1, hence the -1. value() gives an
        // empty string past the end, so a question whose line the text does not reach yet counts
        // as free.
        if (lines.value(kSheetShape.questionLine(k) - 1).isEmpty())
            return k;
    }
    return std::nullopt;
}

namespace {

void replaceLine(QTextCursor& cursor, int line, const QString& text)
{
    // The block is found by number from 0. block.length() includes the block separator, so the
    // selection stops just before it and the line break survives the replacement.
    const QTextBlock block = cursor.document()->findBlockByNumber(line - 1);
    cursor.setPosition(block.position());
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

}  // namespace

void writePair(QPlainTextEdit* text2, int k, const readings::MadeQuestion& made)
{
    QTextCursor cursor(text2->document());
    cursor.beginEditBlock();
    const int answerLine = kSheetShape.answerLine(k);
    cursor.movePosition(QTextCursor::End);
    // Pads with empty blocks until the text reaches the answer line, so both lookups in
    // replaceLine find a block. For example, a text of 3 lines with answerLine 6 gets 3 new
    // blocks.
    for (int lines = text2->document()->blockCount(); lines < answerLine; ++lines)
        cursor.insertBlock();
    replaceLine(cursor, kSheetShape.questionLine(k), made.question);
    replaceLine(cursor, answerLine, made.answer);
    cursor.endEditBlock();
}

MakeQuestionDialog::MakeQuestionDialog(QWidget* parent, readings::Mecab& mecab, std::optional<int> freeQuestion,
                                       std::optional<int> cursorQuestion)
    : QDialog(parent),
      mecab_(mecab),
      freeQuestion_(freeQuestion),
      cursorQuestion_(cursorQuestion)
{
    setObjectName(QStringLiteral("mondaiTsukuri"));
    setWindowTitle(QStringLiteral("問題をつくる"));
    buildControls();
    // Connected after buildControls has made the widgets. The single call to updateInsertButton
    // sets the button's first state: disabled while both lines are empty.
    connect(sentence_, &QLineEdit::selectionChanged, this, &MakeQuestionDialog::readSelection);
    connect(question_, &QLineEdit::textChanged, this, &MakeQuestionDialog::updateInsertButton);
    connect(answer_, &QLineEdit::textChanged, this, &MakeQuestionDialog::updateInsertButton);
    connect(atCursor_, &QCheckBox::toggled, this, &MakeQuestionDialog::updateInsertButton);
    updateInsertButton();
}

void MakeQuestionDialog::buildControls()
{
    auto* form = new QFormLayout;
    sentence_ = new QLineEdit(this);
    sentence_->setObjectName(QStringLiteral("bun"));
    sentence_->setToolTip(QStringLiteral("漢字で書いた文を入れ、テストする言葉を選んで下さい（Shift+矢印）。"));
    question_ = new QLineEdit(this);
    question_->setObjectName(QStringLiteral("mondai"));
    question_->setToolTip(QStringLiteral("読みがちがうときは、ここで直して下さい。"));
    answer_ = new QLineEdit(this);
    answer_->setObjectName(QStringLiteral("kotae"));
    form->addRow(QStringLiteral("文(&B)："), sentence_);
    form->addRow(QStringLiteral("問題(&Q)："), question_);
    form->addRow(QStringLiteral("答え(&A)："), answer_);

    atCursor_ = new QCheckBox(this);
    atCursor_->setObjectName(QStringLiteral("cursorNoMondai"));
    if (cursorQuestion_)
        atCursor_->setText(QStringLiteral("カーソルのある問題%1に入れる(&C)").arg(*cursorQuestion_));
    else
        atCursor_->setText(QStringLiteral("カーソルのある問題に入れる(&C)"));
    // Without a cursor question the box stays unchecked and cannot be checked, so targetQuestion
    // falls back to the free question.
    atCursor_->setEnabled(cursorQuestion_.has_value());

    auto* place = new QLabel(this);
    place->setObjectName(QStringLiteral("irerubasho"));
    place->setText(freeQuestion_ ? QStringLiteral("入れる所：空いている問題%1").arg(*freeQuestion_)
                                 : QStringLiteral("空いている問題がありません"));

    auto* buttons = new QDialogButtonBox(this);
    insert_ = buttons->addButton(QStringLiteral("入れる(&I)"), QDialogButtonBox::AcceptRole);
    insert_->setObjectName(QStringLiteral("ireru"));
    insert_->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("やめる"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("yameru"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(place);
    layout->addWidget(atCursor_);
    layout->addWidget(buttons);
    // Wide enough for 24 full-width kana in the dialog's font.
    sentence_->setMinimumWidth(fontMetrics().horizontalAdvance(QString(24, u'あ')));
}

// The selection is read while it is there: the box drops it when the focus
// leaves for the question line.
void MakeQuestionDialog::readSelection()
{
    // selectionChanged also fires when the selection is cleared. Those calls change nothing, so
    // corrections typed into the question line are kept.
    if (!sentence_->hasSelectedText())
        return;
    const readings::MadeQuestion made =
        readings::makeQuestion(mecab_, sentence_->text(), {sentence_->selectionStart(), sentence_->selectionLength()});
    question_->setText(made.question);
    answer_->setText(made.answer);
}

void MakeQuestionDialog::updateInsertButton()
{
    // With no free question and the cursor box unchecked, targetQuestion is empty and the button
    // stays disabled, however the lines are filled.
    insert_->setEnabled(!question_->text().isEmpty() && !answer_->text().isEmpty() && targetQuestion());
}

readings::MadeQuestion MakeQuestionDialog::made() const
{
    return {question_->text(), answer_->text()};
}

std::optional<int> MakeQuestionDialog::targetQuestion() const
{
    // The checkbox only chooses a side; the chosen side may itself be empty.
    return atCursor_->isChecked() ? cursorQuestion_ : freeQuestion_;
}

void runMakeQuestion(QWidget* window, QPlainTextEdit* text2, readings::Mecab* mecab, sheetwork_ui::Messages& messages)
{
    if (!mecab) {
        messages.inform(window, readings::kDictionaryMissing);
        return;
    }
    // Splitting on '\n' gives one entry per block, matching the line numbering above. An empty
    // text gives one empty entry, so question 1 counts as free.
    const QStringList lines = text2->toPlainText().split(u'\n');
    MakeQuestionDialog dialog(window, *mecab, firstFreeQuestion(lines),
                              questionOfLine(text2->textCursor().blockNumber() + 1));
    // On cancel, or with no place chosen, Text2 is left untouched.
    if (dialog.exec() != QDialog::Accepted || !dialog.targetQuestion())
        return;
    writePair(text2, *dialog.targetQuestion(), dialog.made());
}

}  // namespace editor
