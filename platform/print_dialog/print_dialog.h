#pragma once
// The printer dialog. The print job asks it with one set of flags, kept as
// the number the print job passes: hide print-to-file 0x100000, copies and
// collation kept by the printer 0x40000, no selection range 0x4.

#include "platform/printer_page/printer_page.h"

#include <QPageSize>
#include <optional>

class QWidget;

namespace platform {

inline constexpr int kPrintDialogFlags = 1310724;

struct PrintDialogChoice {
    int copies = 1;
    Orientation orientation = Orientation::Portrait;
};

class PrintDialog {
public:
    virtual ~PrintDialog() = default;
    // Empty on Cancel. The page size matching the paper option is preselected.
    virtual std::optional<PrintDialogChoice> show(QWidget* parent, int flags, const QPageSize& preselected) = 0;
};

}  // namespace platform
