// Two command-line runs at once on two files of one folder: each prints its
// own sheet, both succeed, and no scratch file is left. 20 rounds, with and
// without the shuffle.

#include "reliability_support.h"
#include "sheetwork/worksheet_files/working_files.h"

#include <QRegularExpression>

namespace {

using namespace reliability;

// Both runs of a round are started before either is waited on, so the two processes work in the
// shared folder at the same time; every round reuses out0.pdf and out1.pdf.
TEST(TwoRuns, OnTwoFilesOfOneFolderEachPrintsItsOwnSheet)
{
    QTemporaryDir folder;
    ASSERT_TRUE(writeBytes(folder.filePath("one.dat"), sheetBytes(QStringLiteral("一番目のシート"))));
    ASSERT_TRUE(writeBytes(folder.filePath("two.dat"), sheetBytes(QStringLiteral("二番目のシート"))));
    const QString headings[] = {QStringLiteral("一番目のシート"), QStringLiteral("二番目のシート")};
    constexpr int kRounds = 20;

    for (const bool shuffled : {false, true}) {
        SCOPED_TRACE(shuffled ? "--shuffle" : "load and print");
        int ownSheets = 0, succeeded = 0;
        for (int round = 0; round < kRounds; ++round) {
            QProcess runs[2];
            const QString files[] = {folder.filePath("one.dat"), folder.filePath("two.dat")};
            for (int i = 0; i < 2; ++i) {
                QStringList arguments{"--print", "--layout", "2", "--pdf",
                                      QStringLiteral("%1/out%2.pdf").arg(folder.path()).arg(i)};
                if (shuffled)
                    arguments << "--shuffle";
                runs[i].start(QStringLiteral(SHEETWORK_PRINT_CLI), arguments << files[i]);
            }
            for (int i = 0; i < 2; ++i) {
                // A run still going after 60 s stops the whole test rather than being counted as a
                // failure.
                ASSERT_TRUE(runs[i].waitForFinished(60000));
                if (runs[i].exitCode() == 0)
                    ++succeeded;
                else
                    ADD_FAILURE() << runs[i].readAllStandardError().toStdString();
                const QString plain = pdfText(QStringLiteral("%1/out%2.pdf").arg(folder.path()).arg(i));
                // A PDF counts as its own only if it holds its own heading and not the other's, so
                // output mixed from both sheets is not counted.
                if (plain.contains(headings[i]) && !plain.contains(headings[1 - i]))
                    ++ownSheets;
            }
            // Checked only after both runs of the round have ended, when neither may leave a
            // scratch file behind.
            EXPECT_FALSE(QFile::exists(folder.filePath(worksheet::kScratchFileName)));
        }
        EXPECT_EQ(succeeded, 2 * kRounds);
        EXPECT_EQ(ownSheets, 2 * kRounds);
        // The buffer left is one whole sheet, never a mix.
        const QString buffer = worksheet::decodeCp932(readBytes(folder.filePath(worksheet::kPrintBufferName)));
        EXPECT_EQ(worksheet::splitLines(buffer).size(), 24);
        // The two contains() results must differ, so exactly one heading is present: neither both
        // nor none.
        EXPECT_NE(buffer.contains(headings[0]), buffer.contains(headings[1]));
        // Besides the inputs and the PDFs, only the print buffer remains; no other working file is
        // left.
        EXPECT_EQ(namesIn(folder.path()), QStringList({"drill.da1", "one.dat", "out0.pdf", "out1.pdf", "two.dat"}));
    }
}

}  // namespace
