#include "module2.h"

#include "sheet_layout.h"

namespace Module2 {

void PrintSheetText(const worksheet::Worksheet& sheet, platform::PrinterPage& page, double paperScale)
{
    layouts::printSheetText(sheet, page, paperScale, layouts::kLayout1RowPitch);
}

void DrawSheetFrame(platform::PrinterPage& page, double paperScale)
{
    layouts::drawSheetFrame(page, paperScale, layouts::kLayout1RowPitch);
}

}  // namespace Module2
