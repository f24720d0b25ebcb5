#include "drill_main.h"

#include "about_box.h"
#include "pictures.h"
#include "please_wait.h"

#include "platform/drive_list/drive_list.h"
#include "platform/help_viewer/help_viewer.h"
#include "platform/printer_page/printer_page.h"
#include "sheetwork/editor/data_editor.h"
#include "sheetwork/preview/print_preview.h"
#include "sheetwork/ui/browsing_lists.h"
#include "sheetwork/ui/captioned_frame.h"
#include "sheetwork/ui/faces.h"
#include "sheetwork/ui/file_text.h"
#include "sheetwork/ui/twips.h"
#include "sheetwork/worksheet_files/load.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace main_window {

using sheetwork_ui::addCaptionedFrame;
using sheetwork_ui::fontForLineHeight;
using sheetwork_ui::px;
using sheetwork_ui::twipsRect;
using sheetwork_ui::windowFont;

namespace {

constexpr int kClientWidth = 10830;
constexpr int kClientHeight = 8025;
constexpr int kToolbarHeight = 360;
constexpr int kStatusBarHeight = 375;
// The preview shows this much of a line: far more than the box and the
// printed page hold, and Qt repaints a line of 150,000 kanji in 0.4 s.
constexpr qsizetype kPreviewLineLength = 1000;

// The file's text with each line cut after kPreviewLineLength characters
// and marked with "…" there; the file and the print buffer keep every one.
QString previewText(const QString& text)
{
    QString preview;
    preview.reserve(std::min(text.size(), qsizetype(64 * 1024)));
    qsizetype inLine = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            inLine = 0;
            preview.append(c);
            continue;
        }
        if (inLine == kPreviewLineLength && !c.isLowSurrogate()) {
            preview.append(u'…');
            while (i + 1 < text.size() && text.at(i + 1) != u'\r' && text.at(i + 1) != u'\n')
                ++i;
            ++inLine;
            continue;
        }
        if (inLine <= kPreviewLineLength) {
            preview.append(c);
            if (!c.isHighSurrogate())
                ++inLine;
        }
    }
    return preview;
}

// A button with its picture above its caption.
QToolButton* addPictureButton(QWidget* frame, const QString& name, const QString& caption, const QString& tip,
                              Picture picture, QRect geometry)
{
    auto* button = new QToolButton(frame);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(tip);
    button->setIcon(drawPicture(picture));
    button->setIconSize(QSize(kPictureSize, kPictureSize));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setGeometry(geometry);
    return button;
}

QFrame* addBand(QWidget* frame, const QString& name, QRect geometry, const QColor& fill)
{
    auto* band = new QFrame(frame);
    band->setObjectName(name);
    band->setGeometry(geometry);
    band->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; border: 1px solid rgb(128,128,128); }")
                            .arg(name, fill.name()));
    return band;
}

QLabel* addBandLabel(QWidget* frame, const QString& name, const QString& text, int yTwips, const QColor& colour)
{
    auto* label = new QLabel(text, frame);
    label->setObjectName(name);
    label->setGeometry(twipsRect(195, yTwips, 180, 180));
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QFrame* addShadowLine(QWidget* frame, const QString& name, QRect geometry)
{
    auto* line = new QFrame(frame);
    line->setObjectName(name);
    line->setGeometry(geometry);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Dark));
    line->setPalette(palette);
    return line;
}

QAction* addMenuItem(QMenu* menu, const QString& name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

}  // namespace

DrillMain::DrillMain(sheetwork_ui::Services& services, QWidget* parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      services_(services),
      programEnd_([] { QCoreApplication::exit(0); })
{
    setObjectName(QStringLiteral("drillmain"));
    setFont(windowFont());
    setWindowIcon(programIcon());

    // Every position below is measured from the client area's top-left
    // corner, under the menu bar; the toolbar and the status bar lie inside
    // the client area, at its top and bottom edges.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(px(kClientWidth), px(kClientHeight));
    setCentralWidget(client);

    buildMenus();
    buildToolbar(client);
    buildPrintedDataFrame(client);
    buildLoadFrame(client);
    buildEditFrame(client);
    buildPaperSizeFrame(client);
    buildPrintFrame(client);
    buildStatusBar(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    giveAccessKeysToMenuBar();

    connectBrowsing();
    startUp();
}

DrillMain::~DrillMain() = default;

void DrillMain::buildMenus()
{
    QMenu* fairume = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    fairume->setObjectName(QStringLiteral("fairume"));
    connect(addMenuItem(fairume, QStringLiteral("narabeme"), QStringLiteral("並べ替え(&K)")), &QAction::triggered, this,
            &DrillMain::shuffleCommand);
    connect(addMenuItem(fairume, QStringLiteral("fontme"), QStringLiteral("ﾌｫﾝﾄ(&F)")), &QAction::triggered, this,
            &DrillMain::fontCommand);
    connect(addMenuItem(fairume, QStringLiteral("previewme"), QStringLiteral("印刷プレビュー(&V)…")),
            &QAction::triggered, this, &DrillMain::previewCommand);
    fairume->addSeparator()->setObjectName(QStringLiteral("shikiri3"));
    connect(addMenuItem(fairume, QStringLiteral("endme"), QStringLiteral("終了(&X)")), &QAction::triggered, this,
            &DrillMain::exitCommand);

    QMenu* henme = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    henme->setObjectName(QStringLiteral("henme"));
    connect(addMenuItem(henme, QStringLiteral("hensyuume"), QStringLiteral("ﾃﾞｰﾀ編集(&E)")), &QAction::triggered, this,
            &DrillMain::dataEditorCommand);

    QMenu* drillme = menuBar()->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    drillme->setObjectName(QStringLiteral("DRILLme"));
    connect(addMenuItem(drillme, QStringLiteral("docme"), QStringLiteral("ﾍﾙﾌﾟ(&H)")), &QAction::triggered, this,
            &DrillMain::helpCommand);
    drillme->addSeparator()->setObjectName(QStringLiteral("shikiri2"));
    connect(addMenuItem(drillme, QStringLiteral("verme"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)")), &QAction::triggered, this,
            &DrillMain::aboutCommand);
}

// Alt+F is both "ﾌｧｲﾙ(&F)" and "ﾌｫﾝﾄ(&F)", Alt+E both "編集(&E)" and
// "ﾃﾞｰﾀ編集(&E)". Qt treats such a clash as ambiguous and only moves the
// focus; as on the desktop the window comes from, the menu bar wins. The
// buttons keep their underlined letters, and their clicks.
void DrillMain::giveAccessKeysToMenuBar()
{
    QList<QKeySequence> menuKeys;
    for (const QAction* menu : menuBar()->actions())
        menuKeys << QKeySequence::mnemonic(menu->text());
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        if (!key.isEmpty() && menuKeys.contains(key))
            button->setShortcut(QKeySequence());
    }
}

void DrillMain::buildToolbar(QWidget* client)
{
    toolbar1_ = new QToolBar(client);
    toolbar1_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar1_->setGeometry(0, 0, px(kClientWidth), px(kToolbarHeight));
    toolbar1_->setMovable(false);
    toolbar1_->setFloatable(false);
    toolbar1_->setIconSize(QSize(kPictureSize, kPictureSize));
    toolbar1_->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // The image list's index of each button's picture; -1 marks a separator.
    struct Entry {
        int image;
        QString tip;
    };
    const Entry entries[] = {
        {0, QStringLiteral("[ﾌｧｲﾙ]-[並べ替え]")},
        {1, QStringLiteral("[ﾌｧｲﾙ]-[ﾌｫﾝﾄ]")},
        {2, QStringLiteral("[ﾌｧｲﾙ]-[印刷]")},
        {3, QStringLiteral("[編集]-[ﾃﾞｰﾀ編集]")},
        {-1, {}},
        {4, QStringLiteral("[ﾌｧｲﾙ]-[終了]")},
        {-1, {}},
        {5, QStringLiteral("[ﾍﾙﾌﾟ]-[ﾍﾙﾌﾟ]")},
    };
    const std::vector<QPixmap> imageList = imageList1();
    for (const Entry& entry : entries) {
        if (entry.image < 0) {
            toolbar1_->addSeparator();
            continue;
        }
        QAction* button = toolbar1_->addAction(QIcon(imageList[entry.image]), entry.tip);
        button->setToolTip(entry.tip);
    }
    connect(toolbar1_, &QToolBar::actionTriggered, this,
            [this](QAction* button) { toolbarButtonClick(toolbar1_->actions().indexOf(button) + 1); });
}

void DrillMain::buildPrintedDataFrame(QWidget* client)
{
    QGroupBox* frame1 = addCaptionedFrame(client, QStringLiteral("Frame1"), QStringLiteral("印刷されるデータ"),
                                          twipsRect(240, 480, 4815, 6975));

    text1_ = new QLineEdit(kNoFileText, frame1);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setGeometry(twipsRect(480, 360, 3975, 264));
    text1_->setAlignment(Qt::AlignCenter);
    text1_->setToolTip(QStringLiteral("印刷される漢字データファイル名です。"));
    QPalette text1Palette = text1_->palette();
    text1Palette.setColor(QPalette::Base, text1Palette.color(QPalette::Button));
    text1_->setPalette(text1Palette);

    buildPreviewBands(frame1);

    text2_ = new QPlainTextEdit(frame1);
    text2_->setObjectName(QStringLiteral("Text2"));
    text2_->setGeometry(twipsRect(420, 840, 4095, 4695));
    text2_->setReadOnly(true);
    text2_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text2_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text2_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text2_->setToolTip(QStringLiteral("印刷される漢字データです。"));
    text2_->setFont(fontForLineHeight(font(), kPreviewLineHeight));
    text2_->document()->setDocumentMargin(qMax(0, kPreviewFirstLineOffset - text2_->frameWidth()));

    auto* command2 = addPictureButton(frame1, QStringLiteral("Command2"), QStringLiteral("並べ替え(&K)"),
                                      QStringLiteral("漢字データをランダムに並べ替えます。"), Picture::Shuffle,
                                      twipsRect(2880, 5760, 1575, 975));
    connect(command2, &QToolButton::clicked, this, &DrillMain::shuffleCommand);
}

void DrillMain::buildPreviewBands(QWidget* frame)
{
    addBand(frame, QStringLiteral("Shape7"), twipsRect(120, 840, 4515, 615), QColor(255, 255, 192));
    addBand(frame, QStringLiteral("Shape8"), twipsRect(120, 1440, 4515, 1815), QColor(192, 255, 192));
    addBand(frame, QStringLiteral("Shape9"), twipsRect(120, 3240, 4515, 1815), QColor(255, 192, 255));
    addBandLabel(frame, QStringLiteral("Label6"), QStringLiteral("設"), 960, QColor(255, 192, 128));
    addBandLabel(frame, QStringLiteral("Label7"), QStringLiteral("問"), 1200, QColor(255, 192, 128));
    label8_ = addBandLabel(frame, QStringLiteral("Label8"), QStringLiteral("問"), 1680, QColor(0, 192, 0));
    label8_->installEventFilter(this);
    addBandLabel(frame, QStringLiteral("Label9"), QStringLiteral("題"), 2760, QColor(0, 192, 0));
    addBandLabel(frame, QStringLiteral("Label10"), QStringLiteral("解"), 3480, QColor(255, 128, 255));
    addBandLabel(frame, QStringLiteral("Label11"), QStringLiteral("答"), 4560, QColor(255, 128, 255));
}

void DrillMain::buildLoadFrame(QWidget* client)
{
    QGroupBox* frame2 = addCaptionedFrame(client, QStringLiteral("Frame2"), QStringLiteral("データの読み込み"),
                                          twipsRect(5280, 480, 5295, 3015));
    const sheetwork_ui::BrowsingLists lists = sheetwork_ui::addBrowsingLists(
        frame2, twipsRect(240, 240, 2415, 300), twipsRect(240, 670, 2415, 2190), twipsRect(2760, 240, 2295, 2610));
    drive1_ = lists.drive1;
    dir1_ = lists.dir1;
    file1_ = lists.file1;
}

void DrillMain::buildEditFrame(QWidget* client)
{
    QGroupBox* frame3 = addCaptionedFrame(client, QStringLiteral("Frame3"), QStringLiteral("編集 / 設定"),
                                          twipsRect(5280, 3600, 5295, 1455));
    auto* command4 =
        addPictureButton(frame3, QStringLiteral("Command4"), QStringLiteral("ﾌｫﾝﾄ(&F)"),
                         QStringLiteral("＠のついたフォント（縦書き用）を選択して下さい。サイズの変更はできません。"),
                         Picture::Font, twipsRect(720, 300, 1575, 975));
    connect(command4, &QToolButton::clicked, this, &DrillMain::fontCommand);
    auto* command3 = addPictureButton(frame3, QStringLiteral("Command3"), QStringLiteral("ﾃﾞｰﾀ編集(&E)"),
                                      QStringLiteral("漢字データを編集します。"), Picture::DataEdit,
                                      twipsRect(3000, 300, 1575, 975));
    connect(command3, &QToolButton::clicked, this, &DrillMain::dataEditorCommand);
}

void DrillMain::buildPaperSizeFrame(QWidget* client)
{
    QGroupBox* frame5 = addCaptionedFrame(client, QStringLiteral("Frame5"), QStringLiteral("用紙のサイズ"),
                                          twipsRect(5280, 5160, 5295, 615));
    auto addOption = [frame5](const QString& name, const QString& caption, int x) {
        auto* option = new QRadioButton(caption, frame5);
        option->setObjectName(name);
        option->setGeometry(twipsRect(x, 240, 1095, 255));
        return option;
    };
    option5_ = addOption(QStringLiteral("Option5"), QStringLiteral("A4(&4)"), 360);
    option6_ = addOption(QStringLiteral("Option6"), QStringLiteral("A5(&5)"), 1560);
    option7_ = addOption(QStringLiteral("Option7"), QStringLiteral("B5(&6)"), 2760);
    option8_ = addOption(QStringLiteral("Option8"), QStringLiteral("B6(&7)"), 3960);
}

void DrillMain::buildPrintFrame(QWidget* client)
{
    QGroupBox* frame4 = addCaptionedFrame(client, QStringLiteral("Frame4"), QStringLiteral("用紙への印刷"),
                                          twipsRect(5280, 5880, 5295, 1575));
    auto* insatsu1 =
        addPictureButton(frame4, QStringLiteral("insatsu1"), QStringLiteral("印刷(&P)"),
                         QStringLiteral("用紙に問題を印刷します。プリンタにＢ５用紙をセットしておいて下さい。"),
                         Picture::Print, twipsRect(240, 360, 1575, 975));
    connect(insatsu1, &QToolButton::clicked, this, &DrillMain::printCommand);

    youshi_ = new QComboBox(frame4);
    youshi_->setObjectName(QStringLiteral("youshi"));
    youshi_->setEditable(false);
    youshi_->setGeometry(twipsRect(2040, 360, 3015, 300));
    youshi_->setToolTip(QStringLiteral("用紙枠を選択して下さい。"));

    check1_ = new QCheckBox(QStringLiteral("解答も印刷する(&A)"), frame4);
    check1_->setObjectName(QStringLiteral("Check1"));
    check1_->setGeometry(twipsRect(2160, 720, 1935, 255));
    check1_->setToolTip(QStringLiteral("解答も印刷します。"));
    connect(check1_, &QCheckBox::clicked, this, &DrillMain::applyCheck2Rule);

    check2_ = new QCheckBox(QStringLiteral("その解答を赤印字する(&R)"), frame4);
    check2_->setObjectName(QStringLiteral("Check2"));
    check2_->setGeometry(twipsRect(2640, 1080, 2415, 255));

    // The elbow from Check1 down to Check2, one pixel wide.
    addShadowLine(frame4, QStringLiteral("Line2"), QRect(px(2280), px(960), 1, px(1200) - px(960) + 1));
    addShadowLine(frame4, QStringLiteral("Line1"), QRect(px(2280), px(1200), px(2520) - px(2280) + 1, 1));
}

void DrillMain::buildStatusBar(QWidget* client)
{
    auto* statusBar1 = new QStatusBar(client);
    statusBar1->setObjectName(QStringLiteral("StatusBar1"));
    statusBar1->setSizeGripEnabled(false);
    statusBar1->setGeometry(0, px(kClientHeight) - px(kStatusBarHeight), px(kClientWidth), px(kStatusBarHeight));
    statusPanel1_ = new QLabel(statusBar1);
    statusPanel1_->setObjectName(QStringLiteral("Panel1"));
    statusBar1->addWidget(statusPanel1_, 1);
}

void DrillMain::connectBrowsing()
{
    sheetwork_ui::connectBrowsing({drive1_, dir1_, file1_}, this, services_.messages);
    connect(file1_, &platform::FileListBox::fileClicked, this, [this](const QString&) { loadCommand(); });
}

void DrillMain::startUp()
{
    // The instance check came before any window, in main().
    statusPanel1_->setText(kPrinterLabel + services_.printerPage.deviceName());
    youshi_->addItem(QStringLiteral("用紙１　（別紙に解答を印刷）"));
    youshi_->addItem(QStringLiteral("用紙２　（用紙左端に解答を印刷）"));
    youshi_->setCurrentIndex(0);
    helpFileName_ = kHelpFileName;

    setWindowTitle(kMainCaption);
    sheetwork_ui::openStartFolder({drive1_, dir1_, file1_});
    option5_->setChecked(true);
    check1_->setChecked(true);
    check2_->setChecked(false);
    check2_->setEnabled(true);
}

void DrillMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (centred_)
        return;
    centred_ = true;
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

bool DrillMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == label8_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
        && label8_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        aboutCommand();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void DrillMain::applyCheck2Rule()
{
    check2_->setEnabled(check1_->isChecked());
}

void DrillMain::loadCommand()
{
    const QString folder = dataFolder();
    const QString name = selectedFileName();
    if (name.isEmpty())
        return;
    const worksheet::Result<worksheet::FileText> loaded = worksheet::loadIntoPrintBuffer(folder, name);
    if (const auto* error = std::get_if<worksheet::FileError>(&loaded)) {
        // The window keeps showing what it showed; the teacher can go on.
        services_.messages.inform(this, worksheet::describe(*error));
        return;
    }
    setWindowTitle(worksheet::joinPath(folder, name));
    setText1(name);
    setText2(std::get<worksheet::FileText>(loaded).text);
}

void DrillMain::shuffleCommand()
{
    shuffle::runShuffle(*this, services_.random);
}

void DrillMain::fontCommand()
{
    if (const auto choice = printing::runFontCommand(services_.printerPage, services_.fontDialog, this)) {
        heldFaceName_ = choice->faceName;
        heldFontChoice_ = choice;
    }
}

void DrillMain::printCommand()
{
    if (!printing::runPrintCommand(printSettings(), services_.printerPage, services_.printDialog, this))
        services_.messages.inform(this, printing::kPrintFailedMessage);
}

void DrillMain::previewCommand()
{
    // The chosen face counts only while the printer page still holds it,
    // as the printer font rule decides for the print job.
    std::optional<platform::FontChoice> chosenFace;
    if (heldFontChoice_ && services_.printerPage.fontName() == heldFaceName_)
        chosenFace = heldFontChoice_;
    const printing::PrintSettings settings = printSettings();
    std::unique_ptr<preview::PreviewPages> pages = preview::PreviewPages::make(
        settings, chosenFace, preview::defaultPrinterMargins(printing::pageSizeFor(settings.paper)));
    if (!pages) {
        services_.messages.inform(this, preview::kNothingToPreview);
        return;
    }
    preview::PrintPreviewDialog dialog(std::move(pages), this);
    if (dialog.exec() == preview::PrintPreviewDialog::kPrintRequested)
        printCommand();
}

void DrillMain::dataEditorCommand()
{
    if (editor::runDataEditor(this, services_) == editor::EditorExit::Back)
        restartMainWindow(this, services_);
}

void DrillMain::exitCommand()
{
    if (services_.messages.ask(this, kExitQuestion, kExitTitle, QMessageBox::Question))
        programEnd_();
}

void DrillMain::helpCommand()
{
    services_.helpViewer.open(this, helpFileName_, 0, 0);
}

void DrillMain::aboutCommand()
{
    showAboutBox(this);
}

void DrillMain::toolbarButtonClick(int index)
{
    switch (index) {
    case 1:
        shuffleCommand();
        break;
    case 2:
        fontCommand();
        break;
    case 3:
        printCommand();
        break;
    case 4:
        dataEditorCommand();
        break;
    case 6:
        exitCommand();
        break;
    case 8:
        helpCommand();
        break;
    default:
        break;  // separators
    }
}

QString DrillMain::dataFolder() const
{
    return dir1_->path();
}

QString DrillMain::selectedFileName() const
{
    return file1_->selectedFileName();
}

void DrillMain::setText1(const QString& text)
{
    text1_->setText(text);
}

void DrillMain::setText2(const QString& text)
{
    sheetwork_ui::showFileText(*text2_, previewText(text));
}

void DrillMain::reportShuffleFailure()
{
    services_.messages.inform(this, shuffle::kMainWindowShuffleFailure);
    setWindowTitle(kNoFileText);
    text1_->setText(kNoFileText);
}

printing::PrintSettings DrillMain::printSettings() const
{
    printing::PrintSettings settings;
    settings.dataFolder = dataFolder();
    settings.paper.a4 = option5_->isChecked();
    settings.paper.a5 = option6_->isChecked();
    settings.paper.b5 = option7_->isChecked();
    settings.paper.b6 = option8_->isChecked();
    settings.layoutIndex = youshi_->currentIndex();
    settings.check1 = check1_->isChecked() ? 1 : 0;
    settings.check2 = check2_->isChecked() ? 1 : 0;
    settings.dialogFaceName = heldFaceName_;
    return settings;
}

DrillMain* showMainWindow(sheetwork_ui::Services& services)
{
    auto* window = new DrillMain(services);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

void restartMainWindow(QWidget* mainWindow, sheetwork_ui::Services& services)
{
    // matsu shows before the main window goes, so the program never runs
    // without a window; the new main window is a fresh one, in its start state.
    auto* matsu = new PleaseWait([&services] { showMainWindow(services); });
    matsu->show();
    if (mainWindow)
        mainWindow->close();
}

}  // namespace main_window
