#pragma once
// The grade check of the data editor: a grade chooser (なし, 1年 to 6年) and,
// in the questions (their lines of Text2, as worksheet::kSheetShape places
// them), a mark on every kanji the chosen grade has not learned yet, with
// their count beside the chooser.
// The marks are drawn over the text (extra selections), never part of it,
// so what is saved is what was typed. The choice is kept per user.

#include "sheetwork/kanji_grades/grade_table.h"

#include <QFuture>
#include <QObject>
#include <QRect>
#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QWidget;

namespace editor {

inline const QString kGradeDataMissing = QStringLiteral("学年の表がありません");
inline const QString kGradeDataMissingHelp =
    QStringLiteral("学年別の漢字の表（kanjidic-xml パッケージの /usr/share/edict/kanjidic2.xml.gz）が見つかりません。");

// Where the grades come from: whether their data is installed (a cheap
// look), and the table itself, which takes a moment to read the first time:
// it is read on a thread of its own once the chooser has painted (at once
// when a grade is in force or chosen), and the marks follow when it is
// there: the window never waits for it.
struct GradeData {
    bool installed = false;
    std::function<const std::optional<kanji_grades::GradeTable>&()> table;
};

// The installed KANJIDIC2, cached in the user's cache folder.
GradeData installedGradeData();

class GradeMarks final : public QObject {
    Q_OBJECT
public:
    // Builds the chooser and the count line on window at these places.
    // Without the data (or with data that cannot be read) the chooser says
    // the data is missing.
    GradeMarks(QWidget* window, QPlainTextEdit* text2, GradeData data, QRect chooserArea, QRect countArea);
    ~GradeMarks() override;

    int grade() const;  // 0: なし
    void setGrade(int grade);
    // The kanji marked now, in text order, one per mark.
    QStringList markedKanji() const;
    QString countText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    const kanji_grades::GradeTable* table();  // null while being read, or when unreadable
    void startReading();
    void showDataMissing();

    QPlainTextEdit* text2_;
    GradeData data_;
    const std::optional<kanji_grades::GradeTable>* table_ = nullptr;  // once read
    QFuture<const std::optional<kanji_grades::GradeTable>*> reading_;
    bool readingStarted_ = false;
    QComboBox* chooser_ = nullptr;
    QLabel* count_ = nullptr;
    QStringList marked_;
};

}  // namespace editor
