/*
 * Wraps a ReplacementFile as a write-only, sequential QIODevice so that code which streams into a
 * device can write to it. create opens the device unbuffered. writeData hands each block to the
 * file and keeps the first failure; from then on every write answers -1. commit closes the device
 * and reports that kept failure before it commits the file. Reading always fails.
 */
#include "replacement_device.h"

namespace platform {

Result<std::unique_ptr<ReplacementFileDevice>, FileFailure> ReplacementFileDevice::create(const QString& target)
{
    Result<std::unique_ptr<ReplacementFile>, FileFailure> file = ReplacementFile::create(target);
    if (!file.ok())
        return file.error();
    std::unique_ptr<ReplacementFileDevice> device(new ReplacementFileDevice(std::move(file).value()));
    device->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return device;
}

ReplacementFileDevice::ReplacementFileDevice(std::unique_ptr<ReplacementFile> file)
    : file_(std::move(file))
{
}

Status<FileFailure> ReplacementFileDevice::commit()
{
    close();
    if (failure_)
        return *failure_;
    return file_->commit();
}

qint64 ReplacementFileDevice::readData(char*, qint64)
{
    return -1;
}

qint64 ReplacementFileDevice::writeData(const char* data, qint64 size)
{
    if (failure_)
        return -1;
    // A block is either written whole or the call fails, so this never answers a partial count.
    if (Status<FileFailure> written = file_->write(data, size); !written.ok()) {
        failure_ = written.error();
        setErrorString(failure_->reason);
        return -1;
    }
    return size;
}

}  // namespace platform
