#include "module3.h"

#include "sheet_layout.h"

namespace Module3 {

void PrintSheetText(const worksheet::Worksheet& sheet, platform::PrinterPage& page, double paperScale)
{
    layouts::printSheetText(sheet, page, paperScale, layouts::kLayout2RowPitch);
}

void DrawSheetFrame(platform::PrinterPage& page, double paperScale)
{
    layouts::drawSheetFrame(page, paperScale, layouts::kLayout2RowPitch);
}

}  // namespace Module3
