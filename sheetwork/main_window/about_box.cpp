#include "about_box.h"

#include "pictures.h"

#include "platform/twips/twips.h"
#include "sheetwork/kanji_grades/grade_table.h"
#include "sheetwork/ui/faces.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace main_window {

using platform::px;
using platform::twipsRect;
using sheetwork_ui::pGothic;
using sheetwork_ui::timesNewRoman;
using sheetwork_ui::windowFont;

namespace {

QLabel* addText(QWidget* box, const QString& name, const QString& text, const QFont& font, const QColor& colour,
                int xTwips, int yTwips)
{
    auto* label = new QLabel(text, box);
    label->setObjectName(name);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->adjustSize();
    label->move(px(xTwips), px(yTwips));
    return label;
}

// An etched line: a shadow line with a light line just below or right of it.
void drawEtchedLine(QPainter& p, const QPalette& palette, QPoint from, QPoint to)
{
    const QPoint offset = from.y() == to.y() ? QPoint(0, 1) : QPoint(1, 0);
    p.setPen(palette.color(QPalette::Dark));
    p.drawLine(from, to);
    p.setPen(palette.color(QPalette::Light));
    p.drawLine(from + offset, to + offset);
}

}  // namespace

AboutBox::AboutBox(QWidget* owner)
    : QDialog(owner,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("copy"));
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    setModal(true);
    setFont(windowFont());
    setFixedSize(px(5565), px(3480));

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setGeometry(twipsRect(360, 600, 855, 825));
    logo->setPixmap(drawLogo(logo->width(), logo->height()));

    // The substitute face's Latin letters are wider than ＭＳ Ｐゴシック's;
    // narrowed a little, the name and the version share their line.
    QFont nameFont = pGothic(20.25);
    nameFont.setStretch(85);
    QLabel* name =
        addText(this, QStringLiteral("Label1"), QStringLiteral("Sheetwork"), nameFont, QColor(255, 128, 0), 2040, 480);
    QLabel* version = addText(this, QStringLiteral("Label2"), QStringLiteral("Ver." KIT_VERSION), timesNewRoman(14.25),
                              QColor(64, 64, 64), 3360, 600);
    version->move(qMax(version->x(), name->geometry().right() + 4), version->y());
    addText(this, QStringLiteral("Label3"), QStringLiteral("漢字プリントが楽々作れる！"), pGothic(9),
            QColor(128, 128, 255), 1800, 1080);
    addText(this, QStringLiteral("Label4"), QStringLiteral("常用漢字のプリントデータ１００枚つき！"), pGothic(9),
            QColor(128, 128, 255), 1800, 1320);
    // The licence, in the name area below the logo.
    addText(this, QStringLiteral("Label6"), QStringLiteral("MIT ライセンス　© 2026 Teacher's kit maintainers"),
            pGothic(9), QColor(96, 96, 96), 360, 1530);

    // The data of the editor's grade check asks to be credited.
    auto* credit = new QLabel(kanji_grades::kDataCredit, this);
    credit->setObjectName(QStringLiteral("Label5"));
    credit->setWordWrap(true);
    credit->setGeometry(twipsRect(240, 1920, 5085, 600));
    credit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette creditPalette = credit->palette();
    creditPalette.setColor(QPalette::WindowText, QColor(96, 96, 96));
    credit->setPalette(creditPalette);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setGeometry(twipsRect(2160, 2880, 1215, 372));
    ok->setDefault(true);
    // Esc rejects the dialog, which closes it exactly as OK does.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    const QPalette& pal = palette();
    // The name area, framed above and below; then a rule above the button.
    const int left = px(240), right = px(5565 - 240);
    drawEtchedLine(p, pal, QPoint(left, px(300)), QPoint(right, px(300)));
    drawEtchedLine(p, pal, QPoint(left, px(1800)), QPoint(right, px(1800)));
    drawEtchedLine(p, pal, QPoint(left, px(300)), QPoint(left, px(1800)));
    drawEtchedLine(p, pal, QPoint(right, px(300)), QPoint(right, px(1800)));
    drawEtchedLine(p, pal, QPoint(left, px(2640)), QPoint(right, px(2640)));
}

void showAboutBox(QWidget* owner)
{
    AboutBox box(owner);
    box.exec();
}

}  // namespace main_window
