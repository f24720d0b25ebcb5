#include "shuffle.h"

#include "sheetwork/worksheet_files/data_folder.h"
#include "sheetwork/worksheet_files/file_ops.h"
#include "sheetwork/worksheet_files/print_buffer.h"
#include "sheetwork/worksheet_files/working_files.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <random>

namespace shuffle {
namespace {

using worksheet::FileError;
using worksheet::kSheetShape;
using worksheet::LineReader;

const QString kLineEnd = QStringLiteral("\r\n");

// Reads lines 1 to `lineNumber`; empty when the file ends before it.
std::optional<QString> readThrough(LineReader& reader, int lineNumber)
{
    std::optional<QString> line;
    while (reader.linesRead() < lineNumber) {
        line = reader.nextLine();
        if (!line)
            return std::nullopt;
    }
    return line;
}

bool pickedBefore(const QuestionOrder& picks, int position, int line)
{
    for (int earlier = 0; earlier < position; ++earlier)
        if (picks[earlier] == line)
            return true;
    return false;
}

// One run; every file it opens is closed when it returns, also on failure.
class ShuffleRun {
public:
    ShuffleRun(ShuffleHost& host, RandomSource& random)
        : host_(host),
          random_(random),
          shownFolder_(host.shownFolder()),
          workingFolder_(host.workingFolder()),
          scratch_(worksheet::joinPath(workingFolder_, worksheet::kScratchFileName)),
          printBuffer_(worksheet::joinPath(workingFolder_, worksheet::kPrintBufferName))
    {
    }

    bool run()
    {
        if (!folderStillShown())
            return false;
        const auto lock = worksheet::lockWorkingFiles(workingFolder_);
        if (!lock)
            return failed(worksheet::describe(worksheet::folderBusy(workingFolder_)));
        return removeLeftoverScratch() && removePrintBuffer() && readHeading() && takeQuestions() && takeAnswers()
            && readResult() && rewriteScratch() && renameScratchToPrintBuffer();
    }

    const QString& cause() const { return cause_; }

private:
    bool failed(const QString& cause)
    {
        cause_ = cause;
        return false;
    }
    bool failed(const FileError& error) { return failed(worksheet::describe(error)); }

    // Asked before every write: a folder unmounted under the run leaves the
    // folder it was mounted on at the same path, which must get nothing.
    bool folderStillShown()
    {
        if (const worksheet::Status shown = worksheet::checkFolderShown(host_.dataFolder(), shownFolder_); !shown.ok())
            return failed(shown.error());
        return true;
    }

    // A link left there, dangling or not, goes too: the appends must start
    // a file of our own in this folder.
    bool removeLeftoverScratch()
    {
        if (!folderStillShown())
            return false;
        if (!worksheet::entryExists(scratch_))
            return true;
        if (const worksheet::Status done = worksheet::deleteFile(scratch_); !done.ok())
            return failed(done.error());
        return true;
    }

    // Deleting the buffer is also the test that data was loaded here.
    bool removePrintBuffer()
    {
        if (!folderStillShown())
            return false;
        const worksheet::Status deleted = worksheet::deleteFile(printBuffer_);
        if (!deleted.ok() && deleted.error().kind == FileError::Kind::NotFound)
            return failed(kMainWindowShuffleFailure);
        if (!deleted.ok())
            return failed(deleted.error());
        worksheet::forgetPrintBuffer(workingFolder_);
        return true;
    }

    // The data file opened afresh, from its start, for every line taken.
    std::unique_ptr<LineReader> openFromStart(const QString& path)
    {
        worksheet::Result<std::unique_ptr<LineReader>> opened = LineReader::open(path);
        if (!opened.ok()) {
            failed(opened.error());
            return nullptr;
        }
        return std::move(opened).value();
    }

    bool tooFewLines(const LineReader& reader)
    {
        return failed(QStringLiteral("「%1」は%2行しかないため、並べ替えできません（%3行が必要です）。")
                          .arg(host_.selectedFileName())
                          .arg(reader.lineCount())
                          .arg(kSheetShape.lineCount()));
    }

    // Shows the selected name in Text1 and opens that data file from its
    // start; null when nothing is selected or the file cannot be read.
    std::unique_ptr<LineReader> reopenSelectedFile()
    {
        const QString name = host_.selectedFileName();
        host_.setText1(name);
        if (name.isEmpty()) {
            failed(QStringLiteral("並べ替える漢字データのファイルが選ばれていません。"));
            return nullptr;
        }
        return openFromStart(worksheet::joinPath(host_.dataFolder(), name));
    }

    bool readHeading()
    {
        auto reader = reopenSelectedFile();
        if (!reader)
            return false;
        scratchEncoding_ = worksheet::printBufferEncoding(reader->encoding());
        for (int line = 1; line <= kSheetShape.headingLines; ++line) {
            const auto text = reader->nextLine();
            if (!text)
                return tooFewLines(*reader);
            heading_ += *text + kLineEnd;
        }
        host_.setText2(heading_);
        return true;
    }

    // The data file is read afresh for every line taken, in the drawn order.
    bool takeQuestions()
    {
        picks_ = drawQuestionOrder(random_);
        for (const int line : picks_) {
            auto reader = reopenSelectedFile();
            if (!reader || !takeLine(*reader, line))
                return false;
        }
        return true;
    }

    bool takeAnswers()
    {
        for (const int line : picks_) {
            auto reader = reopenSelectedFile();
            if (!reader || !takeLine(*reader, line + kSheetShape.answerOffset()))
                return false;
        }
        return true;
    }

    // Shows the line, lets the data file go, and appends the line to the
    // scratch file, which is opened and closed for this one line.
    bool takeLine(LineReader& reader, int lineNumber)
    {
        const auto line = readThrough(reader, lineNumber);
        if (!line)
            return tooFewLines(reader);
        host_.setText2(*line);
        if (!folderStillShown())
            return false;
        if (const worksheet::Status done = worksheet::appendLine(scratch_, *line, scratchEncoding_); !done.ok())
            return failed(done.error());
        return true;
    }

    bool readResult()
    {
        auto reader = openFromStart(scratch_);
        if (!reader)
            return false;
        result_ = heading_;
        while (const auto line = reader->nextLine())
            result_ += *line + kLineEnd;
        host_.setText2(result_);
        return true;
    }

    // The lines came from the data file; only its invalid bytes (U+FFFD)
    // could fail to go back, and they are written as "?".
    bool rewriteScratch()
    {
        resultBytes_ = worksheet::fileBytesOf(result_, scratchEncoding_);
        if (!folderStillShown())
            return false;
        if (const worksheet::Status done = worksheet::writeWorkingFile(scratch_, resultBytes_); !done.ok())
            return failed(done.error());
        return true;
    }

    bool renameScratchToPrintBuffer()
    {
        if (!folderStillShown())
            return false;
        if (const worksheet::Status done = worksheet::renameFile(scratch_, printBuffer_); !done.ok())
            return failed(done.error());
        worksheet::rememberPrintBuffer(workingFolder_, resultBytes_, host_.selectedFileName());
        return true;
    }

    ShuffleHost& host_;
    RandomSource& random_;
    const std::optional<platform::FolderIdentity> shownFolder_;
    const QString workingFolder_;
    const QString scratch_;
    const QString printBuffer_;
    QString heading_;
    QString result_;
    // A UTF-8 data file's lines go into a UTF-8 buffer: CP932 would lose
    // the characters it cannot hold.
    worksheet::TextEncoding scratchEncoding_ = worksheet::TextEncoding::Cp932;
    QByteArray resultBytes_;
    QuestionOrder picks_{};
    QString cause_;
};

// Mersenne Twister whose reseed stirs a fine clock reading into the state it
// already has: reseeds that fall on the same coarse tick, as the ten of one
// run and runs in quick succession do, still lead to different numbers.
class ClockMixedRandom final : public RandomSource {
public:
    ClockMixedRandom()
    {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        engine_.seed(seed);
        reseedFromClock();
    }

    void reseedFromClock() override
    {
        const auto ticks =
            static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
        const std::uint64_t state1 = engine_();
        const std::uint64_t state2 = engine_();
        std::seed_seq seed{lowHalf(state1),  highHalf(state1), lowHalf(state2),
                           highHalf(state2), lowHalf(ticks),   highHalf(ticks)};
        engine_.seed(seed);
    }

    double next() override
    {
        // The top 53 bits as a fraction: always below 1.
        return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    }

private:
    static std::uint32_t lowHalf(std::uint64_t value) { return static_cast<std::uint32_t>(value); }
    static std::uint32_t highHalf(std::uint64_t value) { return static_cast<std::uint32_t>(value >> 32); }

    std::mt19937_64 engine_;
};

}  // namespace

QuestionOrder drawQuestionOrder(RandomSource& random)
{
    QuestionOrder picks{};
    for (int position = 0; position < kSheetShape.questions; ++position) {
        random.reseedFromClock();
        for (;;) {
            const int x = static_cast<int>(random.next() * 100);
            if (x >= kSheetShape.firstQuestionLine() && x <= kSheetShape.lastQuestionLine()
                && !pickedBefore(picks, position, x)) {
                picks[position] = x;
                break;
            }
        }
    }
    return picks;
}

RandomSource& systemRandom()
{
    static ClockMixedRandom source;
    return source;
}

platform::Status<QString> runShuffle(ShuffleHost& host, RandomSource& random)
{
    ShuffleRun run(host, random);
    if (run.run())
        return {};
    return run.cause();
}

}  // namespace shuffle
