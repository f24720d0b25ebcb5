#pragma once
// The school grade in which each kanji is taught (学年別漢字配当表), read
// from the dictionary data of Debian's kanjidic-xml package (KANJIDIC2 by
// the Electronic Dictionary Research and Development Group, CC BY-SA 4.0):
// its <grade> field, 1 to 6 for the kanji of elementary school. The table
// is read once and cached in the user's cache folder.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kanji_grades {

inline const QString kKanjidicPath = QStringLiteral("/usr/share/edict/kanjidic2.xml.gz");
inline const QString kDataCredit = QStringLiteral(
    "学年別の漢字の表：KANJIDIC2（EDRDG：Electronic Dictionary Research and Development Group、CC BY-SA 4.0）");

class GradeTable {
public:
    void add(char32_t kanji, int grade) { grades_[kanji] = grade; }
    // 1 to 6; 0 for a kanji not taught in elementary school.
    int gradeOf(char32_t kanji) const;
    const std::unordered_map<char32_t, int>& grades() const { return grades_; }

private:
    std::unordered_map<char32_t, int> grades_;  // only grades 1 to 6
};

// Reads the gzip-compressed KANJIDIC2 XML. Empty when the file is missing
// or unreadable.
std::optional<GradeTable> readKanjidic(const QString& gzPath);

// The whole gzip file inflated; empty on any failure.
QByteArray inflateGzipFile(const QString& gzPath);

// The grades 1 to 6 of the KANJIDIC2 XML: each <character>'s <literal> with
// its <grade>. Empty when no character has such a grade or a tag is cut off.
std::optional<GradeTable> gradesFromXml(QByteArrayView xml);

// The table from the cache when it was made from this very file (same size
// and time), else from the file, then cached. Empty without the file.
std::optional<GradeTable> loadGradeTable(const QString& gzPath, const QString& cacheFolder);

// The table of the installed package, cached in the user's cache folder;
// read once per run.
const std::optional<GradeTable>& installedGradeTable();

// A kanji for the grade check: a Han ideograph, not the iteration marks
// and the like (々, 〆, 〇).
bool isKanji(char32_t c);

struct UnlearnedKanji {
    int position;  // UTF-16 offset in the line
    int length;  // 1 or 2 (a surrogate pair)
    QString kanji;
};

// The kanji of a line that a child in this grade (1 to 6) has not learned
// yet: taught in a later grade, or not in the table at all.
std::vector<UnlearnedKanji> unlearnedKanji(const QString& line, const GradeTable& table, int grade);

// "未習の漢字：3字　駅・旅・験": the different kanji, in order of first
// appearance.
QString countLine(const QStringList& kanji);

}  // namespace kanji_grades
