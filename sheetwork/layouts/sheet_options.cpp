/*
 * Looks papers up in kPaperSizes, by enum value or by command-line name.
 */
#include "sheet_options.h"

#include <QString>

namespace layouts {

const PaperSize& paperSize(Paper paper)
{
    for (const PaperSize& size : kPaperSizes)
        if (size.paper == paper)
            return size;
    // Only a value with no table entry reaches this line; it falls back to the first entry, A4.
    return kPaperSizes[0];
}

double scaleOf(Paper paper)
{
    return paperSize(paper).scale;
}

QPageSize pageSizeOf(Paper paper)
{
    return QPageSize(paperSize(paper).pageSize);
}

std::optional<Paper> paperNamed(QStringView name)
{
    // The comparison ignores case, so "b5" gives B5.
    for (const PaperSize& size : kPaperSizes)
        if (name.compare(QLatin1StringView(size.name), Qt::CaseInsensitive) == 0)
            return size.paper;
    return std::nullopt;
}

}  // namespace layouts
