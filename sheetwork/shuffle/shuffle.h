#pragma once
// The shuffle: puts the ten questions of the selected data file in a new
// random order, each answer moving with its question, and makes the result
// the print buffer of the host window's data folder.

#include "platform/regular_files/regular_files.h"
#include "platform/result/result.h"
#include "sheetwork/worksheet_files/worksheet.h"

#include <QString>

#include <array>
#include <utility>

namespace shuffle {

// The four controls that both windows share by name.
class ShuffleHost {
public:
    virtual ~ShuffleHost() = default;
    virtual QString dataFolder() const = 0;  // Dir1's path
    // Where drill.da0 and drill.da1 lie: the data folder, unless a run
    // without a window keeps them in a private folder.
    virtual QString workingFolder() const { return dataFolder(); }
    virtual QString selectedFileName() const = 0;  // File1's selection, empty when none
    // The data folder's identity when it was shown; the run writes nothing
    // once the data folder is another (a USB stick pulled). Empty: unchecked.
    virtual std::optional<platform::FolderIdentity> shownFolder() const { return std::nullopt; }
    virtual void setText1(const QString& text) = 0;
    virtual void setText2(const QString& text) = 0;
};

// The host of a run without a window (command-line printing): one file of
// one folder, nothing shown.
class FileHost final : public ShuffleHost {
public:
    FileHost(QString folder, QString fileName, QString workingFolder = {})
        : folder_(std::move(folder)),
          fileName_(std::move(fileName)),
          workingFolder_(std::move(workingFolder)),
          shown_(platform::folderIdentity(folder_))
    {
    }
    QString dataFolder() const override { return folder_; }
    QString workingFolder() const override { return workingFolder_.isEmpty() ? folder_ : workingFolder_; }
    QString selectedFileName() const override { return fileName_; }
    std::optional<platform::FolderIdentity> shownFolder() const override { return shown_; }
    void setText1(const QString&) override {}
    void setText2(const QString&) override {}

private:
    QString folder_;
    QString fileName_;
    QString workingFolder_;  // empty: the data folder
    std::optional<platform::FolderIdentity> shown_;  // when the host was made
};

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void reseedFromClock() = 0;
    virtual double next() = 0;  // 0 <= r < 1
};

RandomSource& systemRandom();

// The data file lines of the ten questions in their new order, position 1
// first. For each position the source is reseeded from the clock, then
// drawn from until x, the integer part of r × 100, is a question line not
// yet picked: each order of the ten comes out equally often.
using QuestionOrder = std::array<int, worksheet::kSheetShape.questions>;
QuestionOrder drawQuestionOrder(RandomSource& random);

// Ok, or the cause in Japanese: kMainWindowShuffleFailure when no sheet was
// loaded, else the fault met; what a window does then is its own. The
// working folder is locked from the first step to the last, so runs of two
// programs never mix their lines.
platform::Status<QString> runShuffle(ShuffleHost& host, RandomSource& random = systemRandom());

inline const QString kMainWindowShuffleFailure = QStringLiteral("並べ替えるデータが読み込まれていません。");
inline const QString kEditorShuffleFailure = QStringLiteral("並べ替えるデータが読み込まれていません");

}  // namespace shuffle
