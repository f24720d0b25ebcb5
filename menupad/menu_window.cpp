#include "menu_window.h"

#include "menu_layout.h"
#include "messages.h"
#include "settings_file.h"

#include "platform/twips/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QThread>

namespace menupad {

using platform::px;
using platform::twipsRect;

namespace {

// A user's click never greys the box: from the greyed state it ticks, as a
// two-state box given the third state from outside does.
class MinimiseOptionBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

// Return and Enter press a focused catalogue button, as Space does.
class CatalogueButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

}  // namespace

// The launch's view of the window from the launch's own thread: every call
// is carried out on the window's thread, and the launch waits for it. Once
// the window has closed during the launch, the launch's calls reach nothing.
class MenuWindow::LaunchView : public LaunchHost {
public:
    explicit LaunchView(MenuWindow* window)
        : window_(window)
    {
    }

    // Called on the window's thread.
    void abandon() { abandoned_ = true; }

    int minimiseOption() override
    {
        int option = 0;
        onWindowThread([&] { option = window_->minimiseOption(); });
        return option;
    }

    void minimiseMenuWindow() override
    {
        onWindowThread([&] { window_->setWindowState(window_->windowState() | Qt::WindowMinimized); });
    }

    void showProblem(LaunchProblem problem) override
    {
        onWindowThread([&] {
            QApplication::restoreOverrideCursor();  // the message waits for the user, not for the office
            window_->presentMessage(problemMessage(problem));
            if (!abandoned_)  // a close while the message was up gave the cursor back already
                QApplication::setOverrideCursor(Qt::WaitCursor);
        });
    }

private:
    template <typename Work>
    void onWindowThread(Work work)
    {
        const auto guarded = [&] {
            if (window_ && !abandoned_)
                work();
        };
        if (QThread::currentThread() == qApp->thread())
            guarded();
        else
            QMetaObject::invokeMethod(qApp, guarded, Qt::BlockingQueuedConnection);
    }

    QPointer<MenuWindow> window_;
    bool abandoned_ = false;  // read and written on the window's thread only
};

namespace {

}  // namespace

QString bannerText()
{
    return QStringLiteral("menupad " KIT_VERSION "   Kazamori 4   ") + QStringLiteral(MENUPAD_WEB_ADDRESS);
}

MenuWindow::MenuWindow(QString programFolder, platform::SpreadsheetServer& server, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      programFolder_(std::move(programFolder)),
      server_(server),
      presenter_([this](const QString& text) { showMessage(this, text); })
{
    setObjectName(QStringLiteral("menupad"));
    setWindowTitle(QStringLiteral("Kazamori 4  Excel VBA 起動メニュー"));
    setFixedSize(px(kClientWidth), px(kClientHeight));
    // The layout was made for a 12-pixel Japanese gothic face: longer
    // captions would not fit their buttons in a larger one, and the desktop's
    // own fallback for Japanese is often a Mincho.
    QFont face = font();
    face.setFamilies({QStringLiteral("BIZ UDPGothic"), QStringLiteral("IPAexGothic"), face.family()});
    face.setPixelSize(12);
    setFont(face);
    buildFrames();
    buildBottom();
    setFocusOrder();
}

MenuWindow::~MenuWindow()
{
    abandonLaunch();
    if (preparing_.joinable())
        preparing_.join();
}

void MenuWindow::buildFrames()
{
    for (const GroupFrame& frame : groupFrames()) {
        auto* box = new QGroupBox(QString::fromUtf8(frame.caption), this);
        box->setObjectName(QString::fromUtf8(frame.name));
        box->setGeometry(twipsRect(frame.left, frame.top, frame.width, frame.height));
        for (int order = frame.firstOrder; order <= frame.lastOrder; ++order) {
            const CatalogueEntry& entry = catalogue()[order];
            auto* strip = new QWidget(box);
            strip->setObjectName(QStringLiteral("Shape%1").arg(order + 2));
            strip->setGeometry(twipsRect(kMarkerLeft, entry.top, kMarkerWidth, kCatalogueButtonHeight));
            QPalette palette = strip->palette();
            palette.setColor(QPalette::Window, frame.marker);
            strip->setPalette(palette);
            strip->setAutoFillBackground(true);

            // Made after its strip, so the button lies over the strip's first pixel.
            auto* button = new CatalogueButton(entry.captionText(), box);
            button->setObjectName(entry.buttonName());
            button->setGeometry(
                twipsRect(kCatalogueButtonLeft, entry.top, kCatalogueButtonWidth, kCatalogueButtonHeight));
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, this, [this, &entry] { launch(entry); });
            buttons_.insert(entry.buttonName(), button);
        }
    }
}

void MenuWindow::buildBottom()
{
    option_ = new MinimiseOptionBox(QStringLiteral("Excel 起動時にメニューを最小化する"), this);
    option_->setObjectName(QStringLiteral("Check1"));
    option_->setTristate(true);
    option_->setGeometry(twipsRect(kOptionLeft, kOptionTop, kOptionWidth, kOptionHeight));

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Shape1"));
    bar->setGeometry(twipsRect(kBarLeft, kBarTop, kBarWidth, kBarHeight));
    QPalette barPalette = bar->palette();
    // The nearest the desktop offers to an active title bar's colour.
    barPalette.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
    bar->setPalette(barPalette);
    bar->setAutoFillBackground(true);

    banner_ = new QLabel(bannerText(), this);
    banner_->setObjectName(QStringLiteral("Label1"));
    QPalette bannerPalette = banner_->palette();
    bannerPalette.setColor(QPalette::WindowText, kBannerTextColour);
    banner_->setPalette(bannerPalette);
    banner_->adjustSize();
    // Sized to its text; never lower than the face, or the text is cut.
    const int height = std::max(px(kBannerHeight), banner_->fontMetrics().height());
    banner_->setGeometry(px(kBannerLeft), px(kBannerTop), banner_->width(), height);
}

void MenuWindow::setFocusOrder()
{
    QWidget* previous = nullptr;
    for (const CatalogueEntry& entry : catalogue()) {
        QWidget* button = buttons_.value(entry.buttonName());
        if (previous)
            setTabOrder(previous, button);
        previous = button;
    }
    setTabOrder(previous, option_);
}

int MenuWindow::minimiseOption() const
{
    switch (option_->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    case Qt::Unchecked:
        break;
    }
    return 0;
}

void MenuWindow::setMinimiseOption(int option)
{
    option_->setCheckState(option == 1 ? Qt::Checked : option == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void MenuWindow::showCentred()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    buttons_.value(QStringLiteral("jigu1"))->setFocus(Qt::OtherFocusReason);
}

void MenuWindow::launch(const CatalogueEntry& entry)
{
    if (launching_)
        return;
    launching_ = true;
    launchingButton_ = buttons_.value(entry.buttonName());
    // One launch at a time, and the teacher sees it: the busy cursor, and
    // buttons that show they take no click until the office has answered.
    setCatalogueButtonsEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto result = std::make_shared<LaunchResult>(LaunchResult::Opened);
    auto view = std::make_shared<LaunchView>(this);
    launchView_ = view;
    // The launch uses nothing of the window but its view, so it may outlive
    // a window closed while it waits for the office.
    platform::SpreadsheetServer& server = server_;
    QThread* worker = QThread::create([&entry, folder = programFolder_, &server, result, view] {
        *result = launchWorkbook(entry, folder, server, *view);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &QThread::finished, this, [this, result] { finishLaunch(*result); });
    worker->start();
}

void MenuWindow::finishLaunch(LaunchResult result)
{
    launching_ = false;
    lastResult_ = result;
    launchView_.reset();
    if (!launchAbandoned_) {
        QApplication::restoreOverrideCursor();
        setCatalogueButtonsEnabled(true);
        // The disabled buttons passed the focus on to the option box; a Space
        // meant for the next launch would tick it.
        if (launchingButton_)
            launchingButton_->setFocus(Qt::OtherFocusReason);
    }
    launchAbandoned_ = false;
    emit launchFinished();
}

// The window closes while a launch waits for the office: the launch goes on
// unseen, and nothing it does later reaches the window.
void MenuWindow::abandonLaunch()
{
    if (!launching_ || launchAbandoned_)
        return;
    launchAbandoned_ = true;
    if (launchView_)
        launchView_->abandon();
    QApplication::restoreOverrideCursor();
}

void MenuWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (preparing_.joinable())
        return;
    // The teacher opens the menu to open a workbook: the office starts now,
    // unseen and with nothing open, so the first click finds it running.
    preparingRuns_ = true;
    preparing_ = std::thread([this] {
        server_.prepare();
        preparingRuns_ = false;
    });
}

void MenuWindow::setCatalogueButtonsEnabled(bool enabled)
{
    for (QPushButton* button : std::as_const(buttons_))
        button->setEnabled(enabled);
}

void MenuWindow::endWithoutSaving()
{
    endingWithoutSaving_ = true;
    close();
    QCoreApplication::quit();
}

void MenuWindow::setMessagePresenter(std::function<void(const QString&)> presenter)
{
    presenter_ = std::move(presenter);
}

void MenuWindow::presentMessage(const QString& text)
{
    presenter_(text);
}

void MenuWindow::closeEvent(QCloseEvent* event)
{
    abandonLaunch();
    if (endingWithoutSaving_) {
        event->accept();
        return;
    }
    if (!writeMinimiseOption(settingsFilePath(programFolder_), minimiseOption()).ok())
        presentMessage(kSettingsNotSavedMessage);
    event->accept();
}

}  // namespace menupad
