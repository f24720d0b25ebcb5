#include "printer_faces.h"

#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

#include <memory>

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

struct FontconfigFree {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
    void operator()(FcObjectSet* objects) const { FcObjectSetDestroy(objects); }
    void operator()(FcFontSet* fonts) const { FcFontSetDestroy(fonts); }
};
template <typename T>
using FontconfigHandle = std::unique_ptr<T, FontconfigFree>;

// The family name Qt lists for a font named by any of its family names.
// fontconfig knows them all (fc-list shows "IPAexMincho,IPAex明朝") and
// compares them without regard to case or blanks; Qt's own database learns
// the other names only once some font has been matched by them, so asking
// it first would miss "IPAex明朝" in a fresh process. Empty when no
// installed font has that name.
QString listedFamily(const QString& anyName)
{
    const QByteArray name = anyName.toUtf8();
    FontconfigHandle<FcPattern> pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FontconfigHandle<FcObjectSet> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    FontconfigHandle<FcFontSet> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts)
        return {};
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        for (int k = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, k, &family) == FcResultMatch; ++k) {
            const QString known = QString::fromUtf8(reinterpret_cast<const char*>(family));
            if (QFontDatabase::hasFamily(known))
                return known;
        }
    }
    return {};
}

}  // namespace

// The best match comes from FcFontSort, not FcFontMatch: the fonts it lists
// are as installed, while FcFontMatch's result is prepared for rendering,
// where the configuration calls a regular font bold or oblique once it is
// to be emboldened or slanted.
FontFile fontFile(const QString& family, bool bold, bool italic)
{
    const QByteArray name = family.toUtf8();
    FontconfigHandle<FcPattern> pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    FontconfigHandle<FcFontSet> sorted(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    if (!sorted || sorted->nfont == 0)
        return {};
    const FcPattern* best = sorted->fonts[0];
    FcChar8* path = nullptr;
    if (FcPatternGetString(best, FC_FILE, 0, &path) != FcResultMatch)
        return {};
    FontFile file;
    file.path = QString::fromLocal8Bit(reinterpret_cast<const char*>(path));
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    if (FcPatternGetInteger(best, FC_INDEX, 0, &index) == FcResultMatch && index > 0)
        file.index = unsigned(index);
    FcPatternGetInteger(best, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(best, FC_SLANT, 0, &slant);
    file.bold = weight >= FC_WEIGHT_DEMIBOLD;
    file.italic = slant != FC_SLANT_ROMAN;
    return file;
}

PrinterFace resolvePrinterFace(const QString& faceName)
{
    PrinterFace face;
    QString name = faceName.trimmed();
    if (name.startsWith(u'@')) {
        face.vertical = true;
        name = name.mid(1);
    }
    for (const QString& candidate : aliasCandidates(name)) {
        const QString family = listedFamily(candidate);
        if (!family.isEmpty()) {
            face.families.append(family);
            face.found = true;
            break;
        }
    }
    for (const QString& standIn : kJapaneseStandIns)
        if (!face.families.contains(standIn) && QFontDatabase::hasFamily(standIn))
            face.families.append(standIn);
    return face;
}

}  // namespace platform
