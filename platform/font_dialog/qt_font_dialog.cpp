/*
 * Builds the font dialog from a face list, a style box and a size box, with a sample label that
 * follows them. fontDialogFaces supplies the list, adding an "@" entry after each family that
 * covers Japanese. makeFaceList preselects the face in force through resolvePrinterFace. show
 * connects every change to one refresh that redraws the sample and enables OK, runs the dialog
 * modally, and turns the selections into a FontChoice.
 */
#include "qt_font_dialog.h"

#include "platform/printer_page/printer_faces.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace platform {

namespace {

constexpr char kVerticalPrefix = '@';

// Follows the order of the items makeStyleBox adds, so a combo box index compares directly with
// these values.
enum StyleIndex { Regular = 0, Italic = 1, Bold = 2, BoldItalic = 3 };

// Strips the vertical mark, so "@Foo" gives "Foo" and "Foo" stays "Foo".
QString familyOf(const QString& face)
{
    return face.startsWith(QLatin1Char(kVerticalPrefix)) ? face.mid(1) : face;
}

// The entry of the list for a face as the print job names it: the installed
// family the printer page resolves it to ("@ＭＳ 明朝" is "@BIZ UDMincho").
QString listedFace(const QString& faceName)
{
    // When no family is resolved, the list is searched for the name as given.
    const PrinterFace face = resolvePrinterFace(faceName);
    if (face.families.isEmpty())
        return faceName;
    return (face.vertical ? QString(QLatin1Char(kVerticalPrefix)) : QString()) + face.families.first();
}

QListWidget* makeFaceList(QWidget* parent, const QString& faceInForce)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("faces"));
    list->addItems(fontDialogFaces());
    // Start on the face in force, so OK keeps it; failing that on the first
    // vertical face: the sheets are printed vertically.
    const QList<QListWidgetItem*> inForce = list->findItems(listedFace(faceInForce), Qt::MatchExactly);
    const QList<QListWidgetItem*> vertical =
        list->findItems(QString(QLatin1Char(kVerticalPrefix)), Qt::MatchStartsWith);
    if (!inForce.isEmpty())
        list->setCurrentItem(inForce.first());
    else
        list->setCurrentRow(vertical.isEmpty() ? 0 : list->row(vertical.first()));
    return list;
}

QComboBox* makeStyleBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("style"));
    box->addItems(
        {QStringLiteral("標準"), QStringLiteral("斜体"), QStringLiteral("太字"), QStringLiteral("太字 斜体")});
    return box;
}

QComboBox* makeSizeBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("size"));
    for (int size : QFontDatabase::standardSizes())
        box->addItem(QString::number(size), size);
    // findData gives -1 when 12 is not among the standard sizes, and qMax turns that into the
    // first entry.
    box->setCurrentIndex(qMax(0, box->findData(12)));
    return box;
}

void showSample(QLabel* sample, const QString& face, int style, int size)
{
    // The "@" is dropped because the vertical form is not an installed family; the sample shows
    // that family upright.
    QFont font(familyOf(face), size);
    font.setBold(style == Bold || style == BoldItalic);
    font.setItalic(style == Italic || style == BoldItalic);
    sample->setFont(font);
}

}  // namespace

QStringList fontDialogFaces()
{
    QStringList faces;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        faces << family;
        // The "@" entry goes right after its family, so "Foo" is followed by "@Foo".
        if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese))
            faces << QLatin1Char(kVerticalPrefix) + family;
    }
    return faces;
}

// The flags are not read, since this dialog has only the printer-fonts, no-effects layout.
std::optional<FontChoice> QtFontDialog::show(QWidget* parent, int /*flags: printer fonts, no effects*/,
                                             const QString& faceInForce)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("フォント"));

    QListWidget* faces = makeFaceList(&dialog, faceInForce);
    QComboBox* style = makeStyleBox(&dialog);
    QComboBox* size = makeSizeBox(&dialog);
    auto* sample = new QLabel(QStringLiteral("漢字のテスト　Aa"), &dialog);
    sample->setMinimumHeight(60);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);

    auto* layout = new QGridLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("フォント名:"), &dialog), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("スタイル:"), &dialog), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("サイズ:"), &dialog), 0, 2);
    layout->addWidget(faces, 1, 0, 2, 1);
    layout->addWidget(style, 1, 1);
    layout->addWidget(size, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("サンプル"), &dialog), 3, 0);
    layout->addWidget(sample, 4, 0, 1, 3);
    layout->addWidget(buttons, 5, 0, 1, 3);

    // One handler serves all three controls: it redraws the sample and enables OK only while a
    // face is current.
    auto refreshSample = [=] {
        if (faces->currentItem())
            showSample(sample, faces->currentItem()->text(), style->currentIndex(), size->currentData().toInt());
        buttons->button(QDialogButtonBox::Ok)->setEnabled(faces->currentItem() != nullptr);
    };
    QObject::connect(faces, &QListWidget::currentRowChanged, &dialog, refreshSample);
    QObject::connect(style, &QComboBox::currentIndexChanged, &dialog, refreshSample);
    QObject::connect(size, &QComboBox::currentIndexChanged, &dialog, refreshSample);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Called once by hand because the starting selections were set before the connections existed,
    // so they sent no signal here.
    refreshSample();

    // A dialog accepted with no current face also yields no choice.
    if (dialog.exec() != QDialog::Accepted || !faces->currentItem())
        return std::nullopt;

    // Strikethrough, underline and colour keep FontChoice's defaults, as the dialog has no effects
    // section.
    FontChoice choice;
    choice.faceName = faces->currentItem()->text();
    // The size comes from the integer makeSizeBox stored as item data, not from the item's text.
    choice.size = static_cast<float>(size->currentData().toInt());
    choice.bold = style->currentIndex() == Bold || style->currentIndex() == BoldItalic;
    choice.italic = style->currentIndex() == Italic || style->currentIndex() == BoldItalic;
    return choice;
}

}  // namespace platform
