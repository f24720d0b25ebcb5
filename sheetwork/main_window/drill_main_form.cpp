/*
 * Builds the fixed-size main window: it makes one QAction per command first, then the menus and
 * toolbar that show those actions, then five captioned frames whose picture buttons are wired to
 * the same actions, and last the status bar. Every control sits at an absolute position given in
 * twips inside a fixed client widget, with the toolbar and status bar placed inside it by hand
 * rather than docked to the window. After every control exists, two passes run over all buttons:
 * one gives clashing access keys to the menu bar, and one widens buttons whose captions no longer
 * fit. No action is connected to a routine here.
 */
#include "drill_main_form.h"

#include "drill_main.h"
#include "pictures.h"

#include "platform/twips/twips.h"
#include "sheetwork/ui/captioned_frame.h"
#include "sheetwork/ui/faces.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace main_window {

using platform::px;
using platform::twipsRect;
using sheetwork_ui::addCaptionedFrame;
using sheetwork_ui::fontForLineHeight;
using sheetwork_ui::windowFont;

namespace {

// The client area's size in twips. At 96 dpi, 15 twips make one pixel, so 10830 × 8025 twips come
// to 722 × 535 pixels. The toolbar's 360 twips are 24 pixels and the status bar's 375 twips are 25
// pixels.
constexpr int kClientWidth = 10830;
constexpr int kClientHeight = 8025;
constexpr int kToolbarHeight = 360;
constexpr int kStatusBarHeight = 375;

// A button with its picture above its caption.
QToolButton* addPictureButton(QWidget* frame, const QString& name, const QString& caption, const QString& tip,
                              Picture picture, QRect geometry)
{
    auto* button = new QToolButton(frame);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(tip);
    // The picture is drawn in code and shown at kPictureSize. With ToolButtonTextUnderIcon the
    // caption sits below it, so the 975-twip-high button rects leave room for both.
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
    // The selector names the band's own object, so the fill and the grey border stay on the band
    // and do not pass to any child widget.
    band->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; border: 1px solid rgb(128,128,128); }")
                            .arg(name, fill.name()));
    return band;
}

QLabel* addBandLabel(QWidget* frame, const QString& name, const QString& text, int yTwips, const QColor& colour)
{
    auto* label = new QLabel(text, frame);
    label->setObjectName(name);
    // Every band label shares the same 180-twip square at x = 195, between the bands' left edge at
    // 120 and Text2's left edge at 420. Only its height changes from label to label.
    label->setGeometry(twipsRect(195, yTwips, 180, 180));
    label->setAlignment(Qt::AlignCenter);
    // With a translucent, unfilled background, the band's colour shows around the glyph. Only the
    // WindowText colour set below tells the labels apart.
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
    // The line is filled with the palette's Dark role, so it follows the style's shadow colour
    // rather than a fixed one.
    palette.setColor(QPalette::Window, palette.color(QPalette::Dark));
    line->setPalette(palette);
    return line;
}

// A command's action, named as its menu item. The toolbar shows the action's
// picture and tip; the menus show its caption alone.
QAction* addCommand(QMainWindow* window, const QString& name, const QString& caption)
{
    auto* action = new QAction(caption, window);
    action->setObjectName(name);
    // The same action later gets a toolbar picture, and this keeps that picture out of the menu
    // item.
    action->setIconVisibleInMenu(false);
    return action;
}

void buildCommands(DrillMainForm& form, QMainWindow* window)
{
    form.shuffleAction = addCommand(window, QStringLiteral("narabeme"), QStringLiteral("並べ替え(&K)"));
    form.fontAction = addCommand(window, QStringLiteral("fontme"), QStringLiteral("ﾌｫﾝﾄ(&F)"));
    // The print action has no object name because no menu item carries it. It is reached only
    // through toolbar button 3 and insatsu1.
    form.printAction = addCommand(window, QString(), QStringLiteral("印刷(&P)"));
    form.previewAction = addCommand(window, QStringLiteral("previewme"), QStringLiteral("印刷プレビュー(&V)…"));
    form.readingTestAction = addCommand(window, QStringLiteral("yomime"), QStringLiteral("読みのテスト(&Y)"));
    // The reading-test action is checkable because it holds an option rather than running a
    // one-time step. The checked state is what DrillMain reads.
    form.readingTestAction->setCheckable(true);
    form.exitAction = addCommand(window, QStringLiteral("endme"), QStringLiteral("終了(&X)"));
    form.dataEditorAction = addCommand(window, QStringLiteral("hensyuume"), QStringLiteral("ﾃﾞｰﾀ編集(&E)"));
    form.helpAction = addCommand(window, QStringLiteral("docme"), QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    form.aboutAction = addCommand(window, QStringLiteral("verme"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)"));
}

// Qt's Fusion style sizes a menu for its items' texts as shown, without the
// "&" of their access keys, but elides each text measured with it: the
// widest item lost its end (「ﾊﾞｰｼﾞｮ…」). The menu keeps that much more room,
// measured as it opens: measuring lays out every item, which the window's
// first paint does not need.
void keepRoomForAccessKeys(QMenu* menu)
{
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        // The extra room is one "&" advance wider than the menu's own size hint, which makes up
        // for the one "&" that the elision measurement counts and the sizing does not.
        const int needed = menu->sizeHint().width() + menu->fontMetrics().horizontalAdvance(u'&');
        // std::max means reopening the menu never shrinks a width it has already kept.
        menu->setMinimumWidth(std::max(menu->minimumWidth(), needed));
    });
}

void buildMenus(DrillMainForm& form, QMainWindow* window)
{
    QMenu* fairume = window->menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    fairume->setObjectName(QStringLiteral("fairume"));
    fairume->addAction(form.shuffleAction);
    fairume->addAction(form.fontAction);
    fairume->addAction(form.previewAction);
    fairume->addAction(form.readingTestAction);
    // The separators get object names so the tests can look them up. The print action is put in no
    // menu at all.
    fairume->addSeparator()->setObjectName(QStringLiteral("shikiri3"));
    fairume->addAction(form.exitAction);

    QMenu* henme = window->menuBar()->addMenu(QStringLiteral("編集(&E)"));
    henme->setObjectName(QStringLiteral("henme"));
    henme->addAction(form.dataEditorAction);

    QMenu* drillme = window->menuBar()->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    drillme->setObjectName(QStringLiteral("DRILLme"));
    drillme->addAction(form.helpAction);
    drillme->addSeparator()->setObjectName(QStringLiteral("shikiri2"));
    drillme->addAction(form.aboutAction);

    for (QMenu* menu : {fairume, henme, drillme})
        keepRoomForAccessKeys(menu);
}

// The frame button runs its command's action and is enabled with it. It
// keeps its own caption, picture and tip, which setDefaultAction would
// replace with the action's.
void runsAction(QAbstractButton* button, QAction* action)
{
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    // Enabling or disabling the action now reaches the button. The line below copies the action's
    // current state once, because the connection reacts only to later changes.
    QObject::connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
    button->setEnabled(action->isEnabled());
}

// Alt+F is both "ﾌｧｲﾙ(&F)" and "ﾌｫﾝﾄ(&F)", Alt+E both "編集(&E)" and
// "ﾃﾞｰﾀ編集(&E)". Qt treats such a clash as ambiguous and only moves the
// focus; as on the desktop the window comes from, the menu bar wins. The
// buttons keep their underlined letters, and their clicks.
void giveAccessKeysToMenuBar(QMainWindow* window)
{
    QList<QKeySequence> menuKeys;
    // QKeySequence::mnemonic turns a caption such as "ﾌｧｲﾙ(&F)" into Alt+F, so this list holds
    // Alt+F, Alt+E and Alt+H.
    for (const QAction* menu : window->menuBar()->actions())
        menuKeys << QKeySequence::mnemonic(menu->text());
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        // For example, Command4's "ﾌｫﾝﾄ(&F)" gives Alt+F, which is in the list, so its shortcut is
        // cleared. Check1's Alt+A and the paper options' Alt+4 to Alt+7 match no menu and keep
        // theirs.
        if (!key.isEmpty() && menuKeys.contains(key))
            button->setShortcut(QKeySequence());
    }
}

// The substitute faces are a little wider than the designed ones: a button
// narrower than its text grows to the right, so no caption is cut.
void widenButtonsToTheirText(QMainWindow* window)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (!button->text().isEmpty() && button->sizeHint().width() > button->width())
            button->resize(button->sizeHint().width(), button->height());
}

void buildToolbar(DrillMainForm& form, QWidget* client)
{
    // The toolbar is a child of the client widget at a fixed rect, not docked by addToolBar. That
    // keeps it inside the client area's twip grid at the top edge.
    QToolBar* toolbar = form.toolbar = new QToolBar(client);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setGeometry(0, 0, px(kClientWidth), px(kToolbarHeight));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setIconSize(QSize(kPictureSize, kPictureSize));
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // Each button's action and the image list's index of its picture; a null
    // action marks a separator.
    struct Entry {
        QAction* action;
        int image;
        QString tip;
    };
    const Entry entries[] = {
        {form.shuffleAction, 0, QStringLiteral("[ﾌｧｲﾙ]-[並べ替え]")},
        {form.fontAction, 1, QStringLiteral("[ﾌｧｲﾙ]-[ﾌｫﾝﾄ]")},
        {form.printAction, 2, QStringLiteral("[ﾌｧｲﾙ]-[印刷]")},
        {form.dataEditorAction, 3, QStringLiteral("[編集]-[ﾃﾞｰﾀ編集]")},
        {nullptr, -1, {}},
        {form.exitAction, 4, QStringLiteral("[ﾌｧｲﾙ]-[終了]")},
        {nullptr, -1, {}},
        {form.helpAction, 5, QStringLiteral("[ﾍﾙﾌﾟ]-[ﾍﾙﾌﾟ]")},
    };
    const std::vector<QPixmap> imageList = imageList1();
    for (const Entry& entry : entries) {
        // A null action adds a separator. The separators count as buttons in the header's
        // numbering, which makes exit the 6th item and help the 8th.
        if (!entry.action) {
            toolbar->addSeparator();
            continue;
        }
        // The index is not checked, so imageList1() must hold at least six pictures for indices 0
        // to 5. The icon and tip are set on the shared action, so every place that shows the
        // action gets them, except the menus, which hide the icon.
        entry.action->setIcon(QIcon(imageList[entry.image]));
        entry.action->setToolTip(entry.tip);
        toolbar->addAction(entry.action);
    }
}

void buildPreviewBands(DrillMainForm& form, QWidget* frame)
{
    // Each band overlaps the next by 15 twips, one pixel: 840 + 615 = 1455 against 1440, and 1440
    // + 1815 = 3255 against 3240. Neighbouring borders therefore share one line.
    addBand(frame, QStringLiteral("Shape7"), twipsRect(120, 840, 4515, 615), QColor(255, 255, 192));
    addBand(frame, QStringLiteral("Shape8"), twipsRect(120, 1440, 4515, 1815), QColor(192, 255, 192));
    addBand(frame, QStringLiteral("Shape9"), twipsRect(120, 3240, 4515, 1815), QColor(255, 192, 255));
    addBandLabel(frame, QStringLiteral("Label6"), QStringLiteral("設"), 960, QColor(255, 192, 128));
    addBandLabel(frame, QStringLiteral("Label7"), QStringLiteral("問"), 1200, QColor(255, 192, 128));
    // Label8 is the only label the form keeps. DrillMain uses it as the hotspot that opens the
    // About box.
    form.aboutHotspot = addBandLabel(frame, QStringLiteral("Label8"), QStringLiteral("問"), 1680, QColor(0, 192, 0));
    addBandLabel(frame, QStringLiteral("Label9"), QStringLiteral("題"), 2760, QColor(0, 192, 0));
    addBandLabel(frame, QStringLiteral("Label10"), QStringLiteral("解"), 3480, QColor(255, 128, 255));
    addBandLabel(frame, QStringLiteral("Label11"), QStringLiteral("答"), 4560, QColor(255, 128, 255));
}

void buildPrintedDataFrame(DrillMainForm& form, QWidget* client)
{
    QGroupBox* frame1 = addCaptionedFrame(client, QStringLiteral("Frame1"), QStringLiteral("印刷されるデータ"),
                                          twipsRect(240, 480, 4815, 6975));

    // Text1 starts out showing kNoFileText until a file is loaded.
    QLineEdit* fileName = form.fileName = new QLineEdit(kNoFileText, frame1);
    fileName->setObjectName(QStringLiteral("Text1"));
    fileName->setGeometry(twipsRect(480, 360, 3975, 264));
    fileName->setAlignment(Qt::AlignCenter);
    fileName->setToolTip(QStringLiteral("印刷される漢字データファイル名です。"));
    QPalette fileNamePalette = fileName->palette();
    // The Base colour is set to the Button colour, so the file-name box reads as a panel rather
    // than an input field.
    fileNamePalette.setColor(QPalette::Base, fileNamePalette.color(QPalette::Button));
    fileName->setPalette(fileNamePalette);

    // The bands are made before Text2. As later siblings stack above earlier ones, Text2 lies over
    // the bands and the labels stay visible in the margin to its left.
    buildPreviewBands(form, frame1);

    QPlainTextEdit* dataPreview = form.dataPreview = new QPlainTextEdit(frame1);
    dataPreview->setObjectName(QStringLiteral("Text2"));
    dataPreview->setGeometry(twipsRect(420, 840, 4095, 4695));
    dataPreview->setReadOnly(true);
    dataPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
    dataPreview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dataPreview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dataPreview->setToolTip(QStringLiteral("印刷される漢字データです。"));
    // This reads the window font, which setupUi sets before building frames. Its pixel size is
    // picked so each line is at most 12 pixels high.
    dataPreview->setFont(fontForLineHeight(client->window()->font(), kPreviewLineHeight));
    dataPreview->document()->setDocumentMargin(qMax(0, kPreviewFirstLineOffset - dataPreview->frameWidth()));

    form.shuffleButton = addPictureButton(frame1, QStringLiteral("Command2"), QStringLiteral("並べ替え(&K)"),
                                          QStringLiteral("漢字データをランダムに並べ替えます。"), Picture::Shuffle,
                                          twipsRect(2880, 5760, 1575, 975));
    runsAction(form.shuffleButton, form.shuffleAction);
}

void buildLoadFrame(DrillMainForm& form, QWidget* client)
{
    QGroupBox* frame2 = addCaptionedFrame(client, QStringLiteral("Frame2"), QStringLiteral("データの読み込み"),
                                          twipsRect(5280, 480, 5295, 3015));
    // The three browsing lists are created together by addBrowsingLists. The form keeps only their
    // pointers, and browsingLists() hands them back as a group.
    const sheetwork_ui::BrowsingLists lists = sheetwork_ui::addBrowsingLists(
        frame2, twipsRect(240, 240, 2415, 300), twipsRect(240, 670, 2415, 2190), twipsRect(2760, 240, 2295, 2610));
    form.driveList = lists.drive1;
    form.folderList = lists.dir1;
    form.fileList = lists.file1;
}

void buildEditFrame(DrillMainForm& form, QWidget* client)
{
    QGroupBox* frame3 = addCaptionedFrame(client, QStringLiteral("Frame3"), QStringLiteral("編集 / 設定"),
                                          twipsRect(5280, 3600, 5295, 1455));
    form.fontButton =
        addPictureButton(frame3, QStringLiteral("Command4"), QStringLiteral("ﾌｫﾝﾄ(&F)"),
                         QStringLiteral("＠のついたフォント（縦書き用）を選択して下さい。サイズの変更はできません。"),
                         Picture::Font, twipsRect(720, 300, 1575, 975));
    form.dataEditorButton = addPictureButton(frame3, QStringLiteral("Command3"), QStringLiteral("ﾃﾞｰﾀ編集(&E)"),
                                             QStringLiteral("漢字データを編集します。"), Picture::DataEdit,
                                             twipsRect(3000, 300, 1575, 975));
    runsAction(form.fontButton, form.fontAction);
    runsAction(form.dataEditorButton, form.dataEditorAction);
}

void buildPaperSizeFrame(DrillMainForm& form, QWidget* client)
{
    QGroupBox* frame5 = addCaptionedFrame(client, QStringLiteral("Frame5"), QStringLiteral("用紙のサイズ"),
                                          twipsRect(5280, 5160, 5295, 615));
    // All four options share frame5 as parent, so Qt's auto-exclusivity lets only one be checked.
    // None is checked here, and they sit in one row 1200 twips apart.
    auto addOption = [frame5](const QString& name, const QString& caption, int x) {
        auto* option = new QRadioButton(caption, frame5);
        option->setObjectName(name);
        option->setGeometry(twipsRect(x, 240, 1095, 255));
        return option;
    };
    form.paperA4 = addOption(QStringLiteral("Option5"), QStringLiteral("A4(&4)"), 360);
    form.paperA5 = addOption(QStringLiteral("Option6"), QStringLiteral("A5(&5)"), 1560);
    form.paperB5 = addOption(QStringLiteral("Option7"), QStringLiteral("B5(&6)"), 2760);
    form.paperB6 = addOption(QStringLiteral("Option8"), QStringLiteral("B6(&7)"), 3960);
}

void buildPrintFrame(DrillMainForm& form, QWidget* client)
{
    QGroupBox* frame4 = addCaptionedFrame(client, QStringLiteral("Frame4"), QStringLiteral("用紙への印刷"),
                                          twipsRect(5280, 5880, 5295, 1575));
    form.printButton =
        addPictureButton(frame4, QStringLiteral("insatsu1"), QStringLiteral("印刷(&P)"),
                         QStringLiteral("用紙に問題を印刷します。プリンタにＢ５用紙をセットしておいて下さい。"),
                         Picture::Print, twipsRect(240, 360, 1575, 975));
    runsAction(form.printButton, form.printAction);

    // The layout list is left empty here.
    QComboBox* sheetLayout = form.sheetLayout = new QComboBox(frame4);
    sheetLayout->setObjectName(QStringLiteral("youshi"));
    sheetLayout->setEditable(false);
    sheetLayout->setGeometry(twipsRect(2040, 360, 3015, 300));
    sheetLayout->setToolTip(QStringLiteral("用紙枠を選択して下さい。"));

    QCheckBox* answersWanted = form.answersWanted = new QCheckBox(QStringLiteral("解答も印刷する(&A)"), frame4);
    answersWanted->setObjectName(QStringLiteral("Check1"));
    answersWanted->setGeometry(twipsRect(2160, 720, 1935, 255));
    answersWanted->setToolTip(QStringLiteral("解答も印刷します。"));

    QCheckBox* answersInRed = form.answersInRed = new QCheckBox(QStringLiteral("その解答を赤印字する(&R)"), frame4);
    answersInRed->setObjectName(QStringLiteral("Check2"));
    answersInRed->setGeometry(twipsRect(2640, 1080, 2415, 255));

    // The elbow from Check1 down to Check2, one pixel wide.
    addShadowLine(frame4, QStringLiteral("Line2"), QRect(px(2280), px(960), 1, px(1200) - px(960) + 1));
    // This is the horizontal arm of the elbow, which runs right from the corner toward Check2.
    addShadowLine(frame4, QStringLiteral("Line1"), QRect(px(2280), px(1200), px(2520) - px(2280) + 1, 1));
}

void buildStatusBar(DrillMainForm& form, QWidget* client)
{
    auto* statusBar1 = new QStatusBar(client);
    statusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // No size grip is shown because the window cannot be resized.
    statusBar1->setSizeGripEnabled(false);
    // The status bar is also a child of the client widget. It sits at y = 535 − 25 = 510 pixels,
    // flush with the bottom edge, rather than being installed with setStatusBar.
    statusBar1->setGeometry(0, px(kClientHeight) - px(kStatusBarHeight), px(kClientWidth), px(kStatusBarHeight));
    form.printerPanel = new QLabel(statusBar1);
    form.printerPanel->setObjectName(QStringLiteral("Panel1"));
    // Stretch 1 gives Panel1 all the width that Panel2's own size leaves over.
    statusBar1->addWidget(form.printerPanel, 1);
    form.copyPanel = new QLabel(statusBar1);
    form.copyPanel->setObjectName(QStringLiteral("Panel2"));
    statusBar1->addWidget(form.copyPanel);
}

}  // namespace

void DrillMainForm::setupUi(QMainWindow* window)
{
    window->setObjectName(QStringLiteral("drillmain"));
    // The font is set first because Text2's line-height font and the widening pass at the end both
    // measure with it.
    window->setFont(windowFont());
    window->setWindowIcon(programIcon());

    // Every position below is measured from the client area's top-left
    // corner, under the menu bar; the toolbar and the status bar lie inside
    // the client area, at its top and bottom edges.
    auto* client = new QWidget(window);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(px(kClientWidth), px(kClientHeight));
    window->setCentralWidget(client);

    // The actions must exist before the menus, the toolbar and runsAction refer to them. The
    // frames are built in focus order, since Qt's default tab order follows creation order.
    buildCommands(*this, window);
    buildMenus(*this, window);
    buildToolbar(*this, client);
    buildPrintedDataFrame(*this, client);
    buildLoadFrame(*this, client);
    buildEditFrame(*this, client);
    buildPaperSizeFrame(*this, client);
    buildPrintFrame(*this, client);
    buildStatusBar(*this, client);
    // SetFixedSize, together with the client's fixed size, pins the window to its content, so it
    // cannot be resized.
    window->layout()->setSizeConstraint(QLayout::SetFixedSize);
    // These two passes search every button in the window, so they must run after all frames exist.
    // Widening comes last so it measures the captions as finally set.
    giveAccessKeysToMenuBar(window);
    widenButtonsToTheirText(window);
}

}  // namespace main_window
