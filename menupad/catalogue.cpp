/*
 * Holds the menu's 36 workbook entries as one function-local static array, built on the first call
 * to catalogue() and shared by every later caller. findCatalogueEntry searches that same array by
 * a button's object name.
 */
#include "catalogue.h"

#include <cstring>

namespace menupad {

// The array is built once and returned by reference, so pointers into it, such as those
// findCatalogueEntry returns, stay valid for the whole program. Each entry's order equals its
// index. Within a frame, tops mostly step by 480 twips (360, 840, 1320), which is a 375-twip
// button plus a 105-twip gap.
const std::array<CatalogueEntry, kCatalogueSize>& catalogue()
{
    // Captions and stems character for character; some digits and brackets
    // are full-width, some ASCII. The お金 workbooks lie in sub-folders.
    static const std::array<CatalogueEntry, kCatalogueSize> entries{{
        {0, "jigu1", "ジグザグ計算", 360, "ジグザグ計算"},
        {1, "ikutsuzu1", "いくつずつふえる", 840, "いくつずつふえる"},
        {2, "ck", "サークル計算", 1320, "サークル計算"},
        {3, "sankaku", "三角計算", 1800, "三角計算"},
        {4, "nidantashi", "２段たし算", 2280, "２段たし算"},
        {5, "tashi100", "百ます計算（たし算）", 360, "百ます計算（たし算）"},
        {6, "hiki100", "百ます計算（ひき算）", 840, "百ます計算（ひき算）"},
        {7, "kake100", "百ます計算（かけ算）", 1320, "百ます計算（かけ算）"},
        {8, "kanji", "漢字プリント1006", 360, "漢字print"},
        {9, "tokei1", "時計の学習１", 360, "時計の学習１(vba)"},
        {10, "tokei2", "時計の学習２", 840, "時計の学習２(vba)"},
        {11, "tokei3", "時計の学習３", 1320, "時計の学習３(vba)"},
        {12, "tokei4", "時計の学習４", 1800, "時計の学習４(vba)"},
        {13, "okane1", "お金の計算１", 360, "お金の計算１/お金の計算１"},
        {14, "okane2", "お金の計算２", 840, "お金の計算２/お金の計算２"},
        {15, "okane3", "お金の計算３", 1320, "お金の計算３/お金の計算３"},
        {16, "flash", "フラッシュカード簡単作成", 360, "フラッシュカード簡単作成"},
        {17, "bingo", "ビンゴカード作成", 840, "bingo"},
        {18, "kakudo1", "角度の学習１", 360, "角度の学習１(vba)"},
        {19, "kakudo2", "角度の学習２", 840, "角度の学習２(vba)"},
        {20, "kakudo3", "角度の学習３", 1320, "角度の学習３(vba)"},
        {21, "jikoku1", "時刻の計算", 360, "時刻の計算(vba)"},
        {22, "tashi10", "１０回たし算", 360, "10回たし算"},
        {23, "hiki10", "１０回ひき算", 840, "10回ひき算"},
        {24, "mitsumori1", "見積もり小数たし算", 360, "見積もり小数たし算"},
        {25, "mitsumori2", "見積もり小数ひき算", 840, "見積もり小数ひき算"},
        {26, "tashi80", "たし算８０", 360, "たし算80"},
        {27, "tashi40", "たし算４０", 840, "たし算40"},
        {28, "seitashihi", "整数たし算筆算", 1320, "整数たし算筆算(vba)"},
        {29, "hiki80", "ひき算８０", 2040, "ひき算80"},
        {30, "hiki40", "ひき算４０", 2520, "ひき算40"},
        {31, "kuku80", "かけ算九九８０", 3240, "九九80"},
        {32, "kuku40", "かけ算九九４０", 3720, "九九40"},
        {33, "warinashi", "わり算（あまりなし）", 4440, "わり算80（あまりなし）"},
        {34, "waria100", "あまりのあるわり算１００", 4920, "あまりのあるわり算100（あまりを出すとき繰り下がり）"},
        {35, "waria30", "あまりのあるわり算３０", 5400, "あまりのあるわり算30（あまりを出すとき繰り下がり）"},
    }};
    return entries;
}

const CatalogueEntry* findCatalogueEntry(const QString& buttonName)
{
    // The name is converted to UTF-8 once, so every table name, held as UTF-8 text, is compared
    // byte for byte. For example, "tokei2" stops the loop at entry 10.
    const QByteArray name = buttonName.toUtf8();
    for (const CatalogueEntry& entry : catalogue()) {
        if (std::strcmp(entry.button, name.constData()) == 0)
            return &entry;
    }
    // This is reached for any name not in the table, the empty name included. Since the button
    // names are all distinct, at most one entry can ever match.
    return nullptr;
}

}  // namespace menupad
