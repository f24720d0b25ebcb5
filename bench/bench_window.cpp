// Prints how long sheetwork's main window takes from an input to the paint
// that shows its answer, on a real display (run under Xvfb), with the real
// printer page, dialogs and grade table: a click on a file and the data
// editor opened in a folder of 5,000 sheets, the page preview opened (the
// first time and later), a change of paper or layout before the next
// preview, the reading test switched in the open preview, and the first
// grade check without a cache. Each round is a process of its own, so every
// "first" is a first; medians of the rounds. Not a test: it prints figures only.
// Run: xvfb-run -a -s "-screen 0 1280x1024x24" <build>/bench/bench_window [sheet.txt]
//      (BENCH_ROUNDS=N for other than 5 rounds)

#include "platform/font_dialog/qt_font_dialog.h"
#include "platform/help_viewer/qt_help_viewer.h"
#include "platform/print_dialog/qt_print_dialog.h"
#include "platform/printer_page/qt_printer_page.h"
#include "sheetwork/main_window/drill_main.h"
#include "sheetwork/main_window/pictures.h"
#include "sheetwork/ui/faces.h"
#include "sheetwork/ui/messages.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSheets = 5000;
constexpr int kLaterPreviews = 3;

using Figures = std::map<std::string, double>;

// The time of the next paint of any widget of a window that passes
// `counts`, from the moment `arm` is called.
class PaintClock : public QObject {
public:
    explicit PaintClock(QElapsedTimer& clock)
        : clock_(clock)
    {
        qApp->installEventFilter(this);
    }
    void arm(std::function<bool(QWidget*)> counts, std::function<void(QWidget*)> then = {})
    {
        counts_ = std::move(counts);
        then_ = std::move(then);
        paintedAt_ = -1;
    }
    bool painted() const { return paintedAt_ >= 0; }
    double paintedAtMs() const { return paintedAt_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && counts_ && paintedAt_ < 0 && watched->isWidgetType()
            && counts_(static_cast<QWidget*>(watched))) {
            paintedAt_ = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
            if (then_) {
                // After the paint is done, from the (possibly modal) loop that painted it.
                QWidget* widget = static_cast<QWidget*>(watched);
                QTimer::singleShot(0, qApp, [then = then_, widget] { then(widget); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer& clock_;
    std::function<bool(QWidget*)> counts_;
    std::function<void(QWidget*)> then_;
    double paintedAt_ = -1;
};

bool waitFor(const std::function<bool()>& condition, int milliseconds = 20000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool inWindowNamed(QWidget* widget, const char* name)
{
    return widget->window()->objectName() == QLatin1String(name);
}

bool makeFolder(const QString& folder, const QByteArray& sheet)
{
    for (int i = 1; i <= kSheets; ++i) {
        QFile file(QDir(folder).filePath(QStringLiteral("漢字テスト%1.txt").arg(i, 4, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly) || file.write(sheet) != sheet.size())
            return false;
    }
    return true;
}

// Input at t0, then the paint of the widget that shows the answer.
struct Measure {
    QElapsedTimer& clock;
    PaintClock& paints;

    // An input whose answer shows in this window's event loop.
    double inputToPaint(const std::function<void()>& input, std::function<bool(QWidget*)> counts)
    {
        QCoreApplication::processEvents();
        paints.arm(std::move(counts));
        const double start = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        input();
        if (!waitFor([&] { return paints.painted(); }))
            return -1;
        return paints.paintedAtMs() - start;
    }

    // An input that opens a modal window: measured to its first paint, when
    // `inside` runs in its loop (and must close it).
    double inputToModalPaint(const std::function<void()>& input, std::function<bool(QWidget*)> counts,
                             std::function<void(QWidget*)> inside)
    {
        QCoreApplication::processEvents();
        paints.arm(std::move(counts), std::move(inside));
        const double start = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        input();  // returns once the modal window is closed
        return paints.painted() ? paints.paintedAtMs() - start : -1;
    }
};

// One round in a fresh process: writes "name value" lines to out.
int runRound(int argc, char** argv, const QByteArray& sheet, FILE* out)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toUtf8());
    qputenv("XDG_CACHE_HOME", QDir(home.path()).filePath("cache").toUtf8());
    QElapsedTimer clock;
    clock.start();

    // As sheetwork's main() starts its window.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sheetwork"));
    QApplication::setWindowIcon(main_window::programIcon());
    sheetwork_ui::installApplicationFont();
    sheetwork_ui::MessageBoxes messages;
    const QString folder = QDir(home.path()).filePath("sheets");
    if (!QDir().mkpath(folder) || !makeFolder(folder, sheet)) {
        std::fprintf(stderr, "cannot make the folder of sheets\n");
        return 1;
    }
    QDir::setCurrent(folder);
    const std::unique_ptr<platform::QtPrinterPage> printerPage = platform::QtPrinterPage::forPrinter();
    platform::QtPrintDialog printDialog(*printerPage);
    platform::QtFontDialog fontDialog;
    platform::QtHelpViewer helpViewer(platform::QtHelpViewer::Setup{{}, {}, {}});
    platform::TextStyle printerFont;
    sheetwork_ui::Services services{*printerPage,           printerFont, printDialog, fontDialog, helpViewer, messages,
                                    shuffle::systemRandom()};

    PaintClock paints(clock);
    Measure measure{clock, paints};
    Figures figures;

    paints.arm([](QWidget* widget) { return inWindowNamed(widget, "drillmain"); });
    const double beforeWindow = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    QWidget* window = main_window::showMainWindow(services);
    waitFor([&] { return paints.painted(); });
    figures["window made to first paint"] = paints.paintedAtMs() - beforeWindow;
    QTest::qWait(300);  // what the window does after its first paint is not an input's

    auto* fileList = window->findChild<QListWidget*>(QStringLiteral("File1"));
    auto* dataPreview = window->findChild<QPlainTextEdit*>(QStringLiteral("Text2"));
    if (!fileList || !dataPreview || fileList->count() < kSheets) {
        std::fprintf(stderr, "the main window does not show the folder\n");
        return 1;
    }
    const auto clickRow = [&](int row) {
        fileList->scrollToItem(fileList->item(row));
        QTest::mouseClick(fileList->viewport(), Qt::LeftButton, {},
                          fileList->visualItemRect(fileList->item(row)).center());
    };
    const auto inPreviewText = [dataPreview](QWidget* widget) {
        return widget == dataPreview || widget == dataPreview->viewport();
    };
    std::vector<double> clicks;
    for (int row : {10, 2500, 4990})
        clicks.push_back(measure.inputToPaint([&] { clickRow(row); }, inPreviewText));
    std::sort(clicks.begin(), clicks.end());
    figures["click a file"] = clicks[clicks.size() / 2];

    // The editor, and in it the first grade check (the table read without a cache).
    auto* editorButton = window->findChild<QAbstractButton*>(QStringLiteral("Command3"));
    double editorOpened = -1, gradeInput = -1, gradeMarks = -1;
    const double editorClicked = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    measure.inputToModalPaint(
        [&] { QTest::mouseClick(editorButton, Qt::LeftButton); },
        [](QWidget* widget) { return inWindowNamed(widget, "hensyuu"); },
        [&](QWidget* painted) {
            editorOpened = paints.paintedAtMs() - editorClicked;
            QWidget* editor = painted->window();
            auto* chooser = editor->findChild<QComboBox*>(QStringLiteral("gakunen"));
            auto* count = editor->findChild<QLabel*>(QStringLiteral("mishuu"));
            auto* text = editor->findChild<QPlainTextEdit*>(QStringLiteral("Text2"));
            if (chooser && count && text && chooser->isEnabled()) {
                text->setPlainText(dataPreview->toPlainText());
                QTest::qWait(100);
                paints.arm([editor](QWidget* widget) { return widget->window() == editor; });
                PaintClock marksShown(clock);
                marksShown.arm([count](QWidget* widget) { return widget == count && !count->text().isEmpty(); });
                const double start = static_cast<double>(clock.nsecsElapsed()) / 1e6;
                chooser->setCurrentIndex(1);
                waitFor([&] { return paints.painted(); });
                gradeInput = paints.paintedAtMs() - start;
                if (waitFor([&] { return marksShown.painted(); }))
                    gradeMarks = marksShown.paintedAtMs() - start;
            }
            editor->close();
        });
    figures["open the editor"] = editorOpened;
    figures["first grade check: input to paint"] = gradeInput;
    figures["first grade check: input to marks shown"] = gradeMarks;

    // The page preview: the page image painted, then the preview closed.
    auto* previewAction = window->findChild<QAction*>(QStringLiteral("previewme"));
    const auto inPreview = [](QWidget* widget) {
        return widget->objectName() == QLatin1String("pageImage") && inWindowNamed(widget, "preview");
    };
    const auto openPreview = [&](const std::function<void(QWidget*)>& inside) {
        return measure.inputToModalPaint([&] { previewAction->trigger(); }, inPreview, inside);
    };
    const auto closePreview = [](QWidget* painted) { painted->window()->close(); };
    figures["open the preview, first"] = openPreview(closePreview);
    std::vector<double> later;
    for (int i = 0; i < kLaterPreviews; ++i)
        later.push_back(openPreview(closePreview));
    std::sort(later.begin(), later.end());
    figures["open the preview, later"] = later[later.size() / 2];

    // The preview is modal: paper and layout change in the window, then it opens again.
    auto* paperB5 = window->findChild<QRadioButton*>(QStringLiteral("Option7"));
    auto* layout = window->findChild<QComboBox*>(QStringLiteral("youshi"));
    figures["change paper, to its paint"] = measure.inputToPaint(
        [&] { QTest::mouseClick(paperB5, Qt::LeftButton); }, [paperB5](QWidget* widget) { return widget == paperB5; });
    figures["preview after paper changed"] = openPreview(closePreview);
    layout->setCurrentIndex(1);
    figures["preview after layout changed"] = openPreview(closePreview);

    // The one change inside the open preview: the reading test.
    double readingSwitch = -1;
    openPreview([&](QWidget* painted) {
        QWidget* dialog = painted->window();
        auto* check = dialog->findChild<QCheckBox*>(QStringLiteral("yomi"));
        auto* image = dialog->findChild<QLabel*>(QStringLiteral("pageImage"));
        if (check && image)
            readingSwitch = measure.inputToPaint([&] { QTest::mouseClick(check, Qt::LeftButton); },
                                                 [image](QWidget* widget) { return widget == image; });
        dialog->close();
    });
    figures["reading test switched in the preview"] = readingSwitch;

    for (const auto& [name, value] : figures)
        std::fprintf(out, "%s\t%.3f\n", name.c_str(), value);
    std::fflush(out);
    delete window;
    return 0;
}

Figures parseRound(const std::string& text)
{
    Figures figures;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            figures[line.substr(0, tab)] = std::atof(line.c_str() + tab + 1);
    }
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* sheetPath = argc > 1 ? argv[1] : nullptr;
    QByteArray sheet;
    if (sheetPath) {
        QFile file(QString::fromLocal8Bit(sheetPath));
        if (file.open(QIODevice::ReadOnly))
            sheet = file.readAll();
    } else {
        QFile file(QStringLiteral(KIT_SAMPLE_SHEET));
        if (file.open(QIODevice::ReadOnly))
            sheet = file.readAll();
    }
    if (sheet.isEmpty()) {
        std::fprintf(stderr, "cannot read the sheet\n");
        return 1;
    }
    const int rounds = std::max(1, std::atoi(qgetenv("BENCH_ROUNDS").isEmpty() ? "5" : qgetenv("BENCH_ROUNDS")));
    std::map<std::string, std::vector<double>> all;
    for (int round = 0; round < rounds; ++round) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return 1;
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            FILE* out = fdopen(pipeEnds[1], "w");
            _exit(runRound(argc, argv, sheet, out));
        }
        close(pipeEnds[1]);
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(n));
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::fprintf(stderr, "round %d ended without its figures (status %d)\n", round + 1, status);
        for (const auto& [name, value] : parseRound(text))
            all[name].push_back(value);
    }
    std::printf("sheetwork's window, input to paint, folder of %d sheets, median of %d rounds (ms)\n", kSheets, rounds);
    for (auto& [name, values] : all) {
        std::sort(values.begin(), values.end());
        std::printf("%-42s %8.1f  (min %.1f, max %.1f)\n", name.c_str(), values[values.size() / 2], values.front(),
                    values.back());
    }
    return 0;
}
