// Prints how long the preview takes to show the largest file the readers
// accept, to choose kMaxTextFileBytes. Not a test: it prints figures only.
// Run: QT_QPA_PLATFORM=offscreen ./bench_preview_limit

#include "sheetwork/worksheet_files/cp932.h"
#include "sheetwork/worksheet_files/file_ops.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Repeats one CP932-encoded line ending in CR LF only while a whole copy still fits, so the result
// never exceeds size and never ends mid-line; it falls short of size by less than one line, and is
// empty when size is smaller than a line.
QByteArray shortJapaneseLines(qsizetype size)
{
    const QByteArray line = worksheet::encodeCp932(u"かん字のよみかきテスト　第十回　①②③\r\n");
    QByteArray bytes;
    while (bytes.size() + line.size() <= size)
        bytes += line;
    return bytes;
}

// Same filling rule with a single character and no line break, so the preview gets one line of at
// most size bytes.
QByteArray oneLongLine(qsizetype size)
{
    const QByteArray character = worksheet::encodeCp932(u"漢");
    QByteArray bytes;
    while (bytes.size() + character.size() <= size)
        bytes += character;
    return bytes;
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed makes every run write the same bytes, so figures stay comparable between
    // runs.
    QRandomGenerator generator(7);
    for (char& b : bytes)
        b = static_cast<char>(generator.bounded(256));
    return bytes;
}

void measure(const char* name, const QByteArray& bytes, const QString& folder)
{
    const QString path = worksheet::joinPath(folder, QStringLiteral("bench.dat"));
    QFile file(path);
    // A file that cannot be written is skipped without printing anything for that case.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return;
    file.close();

    // The widget is sized, shown and its events processed before the timer starts, so showing the
    // window is not counted.
    QPlainTextEdit preview;  // as the main window's preview: read-only, no wrapping
    preview.setReadOnly(true);
    preview.setLineWrapMode(QPlainTextEdit::NoWrap);
    preview.resize(273, 313);
    preview.show();
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    const auto text = worksheet::readWholeText(path);
    const qint64 readMs = timer.elapsed();
    // A refused file prints only the read time; there is nothing to show.
    if (!text.ok()) {
        std::printf("%-28s %9lld bytes: refused after %lld ms\n", name, static_cast<long long>(bytes.size()),
                    static_cast<long long>(readMs));
        return;
    }
    preview.setPlainText(text.value().text);
    preview.repaint();
    QApplication::processEvents();
    // The second figure is read plus setPlainText, repaint and event processing, all on the same
    // timer.
    std::printf("%-28s %9lld bytes: read %4lld ms, read and shown %5lld ms\n", name,
                static_cast<long long>(bytes.size()), static_cast<long long>(readMs),
                static_cast<long long>(timer.elapsed()));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const qsizetype limit = worksheet::kMaxTextFileBytes;
    // The limit itself is measured, so the top size is the largest one the readers should accept.
    for (qsizetype size : {limit / 4, limit / 2, limit}) {
        measure("short Japanese lines", shortJapaneseLines(size), folder.path());
        measure("one line without an end", oneLongLine(size), folder.path());
        measure("random bytes", randomBytes(size), folder.path());
    }
    // 100 << 20 is 104,857,600 bytes of 'a', timed the same way as the cases above.
    measure("100 MB file", QByteArray(100 << 20, 'a'), folder.path());
    return 0;
}
