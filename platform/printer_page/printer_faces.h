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

}  // namespace platform
