#pragma once
// A small tmpfs of the test's own, mounted over a fresh temporary folder: a
// real full disk once filled, or a real read-only medium. Mounting needs root;
// a test skips when mounted() is false.

#include "file_bytes.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>

namespace kit_test {

class SmallDisk {
public:
    // 64 KB holds a few sheets; the first start's sample bank needs more.
    explicit SmallDisk(const QByteArray& size = "64k")
    {
        mounted_ = dir_.isValid()
            && ::mount("tmpfs", mountPoint().constData(), "tmpfs", 0, ("size=" + size + ",mode=0755").constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(mountPoint().constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    // Fills every free block with the file "filler" (dd), leaving `freePages`
    // pages of 4 KB free.
    void fill(int freePages = 0) const
    {
        const QString spare = filePath(QStringLiteral("spare"));
        if (freePages > 0) {
            ASSERT_TRUE(writeBytes(spare, QByteArray(freePages * 4096, 's')));
        }
        QProcess dd;
        dd.start(QStringLiteral("dd"), {"if=/dev/zero", "of=" + filePath(QStringLiteral("filler")), "bs=4k"});
        ASSERT_TRUE(dd.waitForFinished(30000));
        ASSERT_TRUE(dd.readAllStandardError().contains("No space left on device"));
        if (freePages > 0) {
            ASSERT_TRUE(QFile::remove(spare));
        }
    }

    // Mounts the disk again read-only, keeping what it holds.
    [[nodiscard]] bool makeReadOnly() const
    {
        return ::mount("tmpfs", mountPoint().constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray mountPoint() const { return QFile::encodeName(dir_.path()); }

    QTemporaryDir dir_;
    bool mounted_ = false;
};

}  // namespace kit_test
