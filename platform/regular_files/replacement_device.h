#pragma once
// A ReplacementFile as a QIODevice, for writers that stream into a device
// (a PDF, page by page, while it is painted).

#include "regular_files.h"

#include <QIODevice>

#include <memory>
#include <optional>

namespace platform {

class ReplacementFileDevice : public QIODevice {
public:
    // Open for writing, sequential: positioned writes are not offered.
    [[nodiscard]] static Result<std::unique_ptr<ReplacementFileDevice>, FileFailure> create(const QString& target);

    bool isSequential() const override { return true; }
    // The first failed write (a writer may not look at what write()
    // answered), else the commit of the file. Closes the device.
    [[nodiscard]] Status<FileFailure> commit();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    explicit ReplacementFileDevice(std::unique_ptr<ReplacementFile> file);

    std::unique_ptr<ReplacementFile> file_;
    std::optional<FileFailure> failure_;
};

}  // namespace platform
