#pragma once
// Face names as the print job and the font dialog hand them over, turned
// into fonts that exist on this machine.
//
// A name beginning with "@" is the vertical form of the face named by the
// rest. The Windows Mincho names have no font here (fontconfig would give
// DejaVu), so they map to a real Mincho. Every face is followed by Japanese
// fonts that stand in, character by character, for what the face lacks.

#include <QString>
#include <QStringList>

namespace platform {

struct PrinterFace {
    bool vertical = false;
    QStringList families;  // the face first, then the stand-ins; all installed
};

PrinterFace resolvePrinterFace(const QString& faceName);

}  // namespace platform
