#pragma once
// Face names as the print job and the font dialog hand them over, turned
// into fonts that exist on this machine.
//
// A name beginning with "@" is the vertical form of the face named by the
// rest. A face may be named by any of its family names, Latin or Japanese
// ("IPAexMincho" or "IPAex明朝", as fc-list shows both), in any case. The
// Windows Mincho names have no font here (fontconfig would give DejaVu), so
// they map to a real Mincho. Every face is followed by Japanese fonts that
// stand in, character by character, for what the face lacks.

#include <QString>
#include <QStringList>

namespace platform {

struct PrinterFace {
    bool vertical = false;
    bool found = false;  // the named face itself is installed
    QStringList families;  // the face first (by its canonical family name), then the stand-ins; all installed
};

PrinterFace resolvePrinterFace(const QString& faceName);

// The font file of a family in a style, as fontconfig matches it (and Qt
// with it): the family's own bold or italic style when it has one, else its
// regular style, which the printer page then emboldens or slants itself.
struct FontFile {
    QString path;  // empty when fontconfig gives no file at all
    unsigned index = 0;  // of the face within the file
    bool bold = false;  // the file's own style is bold
    bool italic = false;  // the file's own style is italic or oblique
};

FontFile fontFile(const QString& family, bool bold, bool italic);

}  // namespace platform
