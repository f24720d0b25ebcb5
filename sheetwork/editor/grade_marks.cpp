/*
 * Adds a grade chooser and a count label to the editor window and marks, in Text2's question
 * lines, each kanji not yet learned by the chosen grade. The choice is kept in the user's
 * settings. The grade table is read once on the thread pool, and the result comes back to the GUI
 * thread through a future watcher. refresh runs again on every text or grade change and when the
 * table arrives. Missing data disables the chooser, and refresh then does nothing.
 */
#include "grade_marks.h"

#include "sheetwork/worksheet_files/worksheet.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPromise>
#include <QSettings>
#include <QTextBlock>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace editor {

namespace {

const QString kGradeKey = QStringLiteral("editor/grade");

QSettings userSettings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("sheetwork"), QStringLiteral("sheetwork"));
}

QTextCharFormat markFormat()
{
    QTextCharFormat format;
    format.setBackground(QColor(255, 210, 160));
    format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    format.setUnderlineColor(QColor(220, 0, 0));
    return format;
}

}  // namespace

GradeData installedGradeData()
{
    // Installed only when the dictionary file exists; the table itself comes from the function,
    // called later on a pool thread.
    return {QFileInfo(kanji_grades::kKanjidicPath).isFile(), &kanji_grades::installedGradeTable};
}

GradeMarks::GradeMarks(QWidget* window, QPlainTextEdit* text2, GradeData data, QRect chooserArea, QRect countArea)
    : QObject(window),
      text2_(text2),
      data_(std::move(data))
{
    auto* label = new QLabel(QStringLiteral("学年(&G)："), window);
    label->setObjectName(QStringLiteral("gakunenLabel"));
    chooser_ = new QComboBox(window);
    chooser_->setObjectName(QStringLiteral("gakunen"));
    label->setBuddy(chooser_);
    // The label takes its natural width, and the chooser gets the rest of the area after a 4 px
    // gap.
    const int labelWidth = label->sizeHint().width();
    label->setGeometry(chooserArea.x(), chooserArea.y(), labelWidth, chooserArea.height());
    chooser_->setGeometry(chooserArea.adjusted(labelWidth + 4, 0, 0, 0));

    count_ = new QLabel(window);
    count_->setObjectName(QStringLiteral("mishuu"));
    count_->setGeometry(countArea);

    if (!data_.installed) {
        showDataMissing();
        return;
    }
    chooser_->addItem(QStringLiteral("なし"));
    for (int grade = 1; grade <= 6; ++grade)
        chooser_->addItem(QStringLiteral("%1年").arg(grade));
    chooser_->setToolTip(QStringLiteral("この学年でまだ習わない漢字に、問題の行で印を付けます。"));
    // A stored grade outside 0 to 6 is clamped: 9 becomes 6, -1 becomes 0.
    chooser_->setCurrentIndex(qBound(0, userSettings().value(kGradeKey, 0).toInt(), 6));

    connect(chooser_, &QComboBox::currentIndexChanged, this, [this](int index) {
        userSettings().setValue(kGradeKey, index);
        refresh();
    });
    connect(text2_, &QPlainTextEdit::textChanged, this, &GradeMarks::refresh);
    // A grade in force needs the table now; else it is read once the
    // window has painted, not competing with its first paint.
    if (grade() > 0)
        startReading();
    else
        chooser_->installEventFilter(this);
    refresh();
}

// The first paint of the chooser starts the reading. The zero-delay timer defers it until the
// paint has been handled, and removing the filter makes this happen once.
bool GradeMarks::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == chooser_ && event->type() == QEvent::Paint) {
        chooser_->removeEventFilter(this);
        QTimer::singleShot(0, this, &GradeMarks::startReading);
    }
    return QObject::eventFilter(watched, event);
}

GradeMarks::~GradeMarks()
{
    // The reading uses the data's table function, which may not outlive this.
    reading_.waitForFinished();
}

// readingStarted_ makes a second call, from table() or the paint filter, do nothing. The result is
// a pointer to the optional that the table function returns by reference.
void GradeMarks::startReading()
{
    if (readingStarted_)
        return;
    readingStarted_ = true;
    // Shared: the pool's task must be copyable.
    auto promise = std::make_shared<QPromise<const std::optional<kanji_grades::GradeTable>*>>();
    reading_ = promise->future();
    promise->start();
    auto* watcher = new QFutureWatcher<const std::optional<kanji_grades::GradeTable>*>(this);
    // The watcher belongs to this object, so the result is stored and refresh runs on the GUI
    // thread.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        table_ = watcher->result();
        watcher->deleteLater();
        refresh();
    });
    watcher->setFuture(reading_);
    QThreadPool::globalInstance()->start([promise, read = data_.table] {
        promise->addResult(&read());
        promise->finish();
    });
}

void GradeMarks::showDataMissing()
{
    // Blocking signals keeps clear and addItem from firing currentIndexChanged, which would
    // overwrite the saved grade and call refresh.
    const QSignalBlocker quiet(chooser_);
    chooser_->clear();
    chooser_->addItem(kGradeDataMissing);
    chooser_->setEnabled(false);
    chooser_->setToolTip(kGradeDataMissingHelp);
    count_->setText(kGradeDataMissing);
    count_->setToolTip(kGradeDataMissingHelp);
}

const kanji_grades::GradeTable* GradeMarks::table()
{
    if (!table_)
        startReading();
    // Null while reading, and null when the read finished with no table; refresh tells these apart
    // through table_.
    return table_ && *table_ ? &**table_ : nullptr;
}

int GradeMarks::grade() const
{
    return chooser_->isEnabled() ? chooser_->currentIndex() : 0;
}

void GradeMarks::setGrade(int grade)
{
    chooser_->setCurrentIndex(grade);
}

QStringList GradeMarks::markedKanji() const
{
    return marked_;
}

QString GradeMarks::countText() const
{
    return count_->text();
}

// With a grade in force, this clears the marks while the table is being read and switches to the
// missing-data state if the read gave no table. Otherwise it marks the question lines.
void GradeMarks::refresh()
{
    if (!chooser_->isEnabled())
        return;  // the data is missing, as the chooser says
    marked_.clear();
    QList<QTextEdit::ExtraSelection> marks;
    const int chosen = grade();
    const kanji_grades::GradeTable* grades = chosen > 0 ? table() : nullptr;
    if (chosen > 0 && !table_) {
        // Still being read: the marks come when it is there.
        text2_->setExtraSelections({});
        count_->clear();
        count_->setToolTip({});
        return;
    }
    if (chosen > 0 && !grades) {
        text2_->setExtraSelections({});
        showDataMissing();
        return;
    }
    if (grades) {
        const QTextCharFormat format = markFormat();
        const QTextDocument* document = text2_->document();
        for (int line = worksheet::kSheetShape.firstQuestionLine(); line <= worksheet::kSheetShape.lastQuestionLine();
             ++line) {
            // Question lines are counted from 1, blocks from 0; a text shorter than the last
            // question line stops the loop early.
            const QTextBlock block = document->findBlockByNumber(line - 1);
            if (!block.isValid())
                break;
            for (const kanji_grades::UnlearnedKanji& kanji :
                 kanji_grades::unlearnedKanji(block.text(), *grades, chosen)) {
                QTextCursor cursor(block);
                cursor.setPosition(block.position() + kanji.position);
                cursor.setPosition(block.position() + kanji.position + kanji.length, QTextCursor::KeepAnchor);
                marks.append({cursor, format});
                marked_ << kanji.kanji;
            }
        }
    }
    text2_->setExtraSelections(marks);
    const QString text = chosen > 0 ? kanji_grades::countLine(marked_) : QString();
    // The label shows the count line cut to its width, and the tooltip shows it in full.
    count_->setText(count_->fontMetrics().elidedText(text, Qt::ElideRight, count_->width()));
    count_->setToolTip(text);
}

}  // namespace editor
