// The writers that replace a whole file: a PDF streamed page by page into a
// ReplacementFileDevice, and replaceRegularFile. Each is called on the
// target itself, with no check before it, and the disk is read afterwards:
// a link at the target, to a second user's file or to nowhere, is replaced,
// never written through.

#include "platform/regular_files/regular_files.h"
#include "platform/regular_files/replacement_device.h"
#include "tests/support/file_bytes.h"
#include "tests/support/other_user.h"
#include "tests/support/pdf_readback.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using kit_test::readBytes;
using kit_test::writeBytes;

const QString kPdfText = QStringLiteral("置き換えた紙");
const QByteArray kNewBytes = "the new bytes\r\n";

// A PDF drawn with Qt's PDF writer, which streams into the device.
bool writePdf(const QString& target)
{
    auto created = platform::ReplacementFileDevice::create(target);
    if (!created.ok())
        return false;
    platform::ReplacementFileDevice& device = *created.value();
    {
        QPdfWriter writer(&device);
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("IPAexMincho"), 24));
        painter.drawText(QPointF(600, 1200), kPdfText);
        if (!painter.end())
            return false;
    }
    return device.commit().ok();
}

bool pdfHoldsItsText(const QString& path)
{
    const std::vector<readback::Page> pages = readback::readPages(path);
    return pages.size() == 1 && pages[0].lines.size() == 1 && pages[0].lines[0].text == kPdfText;
}

struct Writer {
    const char* what;
    std::function<bool(const QString&)> write;
    std::function<bool(const QString&)> wrote;  // whether the file holds what it wrote
};

const Writer kWriters[] = {
    {"PDF stream", writePdf, pdfHoldsItsText},
    {"replaceRegularFile",
     [](const QString& target) {
         return platform::replaceRegularFile(target, kNewBytes, platform::AtLink::ReplaceLink).ok();
     },
     [](const QString& path) { return readBytes(path) == kNewBytes; }},
};

struct Entry {
    bool exists;
    bool regular;
    uid_t owner;
};

Entry entryAt(const QString& path)
{
    struct stat entry {};
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0)
        return {false, false, 0};
    return {true, S_ISREG(entry.st_mode), entry.st_uid};
}

QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(ReplacementFile, ALinkAtTheTargetIsReplacedNeverWrittenThrough)
{
    const std::optional<kit_test::OtherUser> other = kit_test::otherUser(QStringLiteral("kit-test-other"));
    if (!other)
        GTEST_SKIP() << "making a second user needs root";
    // A worksheet's worth of another user's bytes.
    QByteArray precious;
    while (precious.size() < 600)
        precious += "another user's line of a sheet\r\n";

    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.what);
        QTemporaryDir dir, outside;
        const QString victim = outside.filePath("victim.dat");
        ASSERT_TRUE(writeBytes(victim, precious));
        ASSERT_EQ(::chown(QFile::encodeName(victim).constData(), other->uid, other->gid), 0);
        const QString nowhere = outside.filePath("made-through-a-link.pdf");

        struct Target {
            const char* what;
            QString name;
            QString linkTo;  // empty: no link
        };
        // Japanese names run to 3 bytes a character: 83 of them and ".pdf"
        // make 253 bytes, near the limit of 255.
        const Target targets[] = {
            {"a link to another user's file", "linked.pdf", victim},
            {"a dangling link", "dangling.pdf", nowhere},
            {"a name of 253 bytes", QString(83, QChar(0x6F22)) + ".pdf", QString()},
        };
        for (const Target& target : targets) {
            SCOPED_TRACE(target.what);
            const QString path = dir.filePath(target.name);
            if (!target.linkTo.isEmpty()) {
                ASSERT_TRUE(QFile::link(target.linkTo, path));
            }

            EXPECT_TRUE(writer.write(path));

            const Entry written = entryAt(path);
            EXPECT_TRUE(written.exists && written.regular);
            EXPECT_TRUE(writer.wrote(path));
            EXPECT_EQ(readBytes(victim), precious);
            EXPECT_EQ(entryAt(victim).owner, other->uid);
            EXPECT_FALSE(entryAt(nowhere).exists);
            EXPECT_TRUE(namesIn(dir.path()).contains(target.name));
        }
        // No temporary file is left beside the targets.
        EXPECT_EQ(namesIn(dir.path()).size(), std::size(targets));
        EXPECT_EQ(namesIn(outside.path()), QStringList{"victim.dat"});
    }
}

}  // namespace
