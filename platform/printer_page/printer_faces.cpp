#include "printer_faces.h"

#include <QFontDatabase>

namespace platform {
namespace {

struct FaceAlias {
    const char16_t* name;
    QStringList candidates;  // the first one installed wins
};

const QStringList kMinchoFamilies{QStringLiteral("BIZ UDMincho"), QStringLiteral("IPAexMincho")};
const QStringList kProportionalMinchoFamilies{QStringLiteral("BIZ UDPMincho"), QStringLiteral("IPAexMincho")};

// Stand-ins for characters the face lacks. IPAmj Mincho carries the rare
// ideographs (𠮷) that the others do not.
const QStringList kJapaneseStandIns{
    QStringLiteral("BIZ UDMincho"), QStringLiteral("IPAexMincho"), QStringLiteral("IPAmjMincho"),
    QStringLiteral("BIZ UDGothic"), QStringLiteral("IPAexGothic"),
};

QStringList aliasCandidates(const QString& name)
{
    static const FaceAlias aliases[] = {
        {u"ＭＳ 明朝", kMinchoFamilies},
        {u"MS Mincho", kMinchoFamilies},
        {u"ＭＳ Ｐ明朝", kProportionalMinchoFamilies},
        {u"MS PMincho", kProportionalMinchoFamilies},
    };
    for (const FaceAlias& alias : aliases)
        if (name.compare(QString::fromUtf16(alias.name), Qt::CaseInsensitive) == 0)
            return alias.candidates;
    return {name};
}

}  // namespace

PrinterFace resolvePrinterFace(const QString& faceName)
{
    PrinterFace face;
    QString name = faceName.trimmed();
    if (name.startsWith(u'@')) {
        face.vertical = true;
        name = name.mid(1);
    }
    for (const QString& candidate : aliasCandidates(name)) {
        if (QFontDatabase::hasFamily(candidate)) {
            face.families.append(candidate);
            break;
        }
    }
    for (const QString& standIn : kJapaneseStandIns)
        if (!face.families.contains(standIn) && QFontDatabase::hasFamily(standIn))
            face.families.append(standIn);
    return face;
}

}  // namespace platform
