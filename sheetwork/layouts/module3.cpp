#include "module3.h"

#include "sheet_layout.h"

namespace Module3 {

void PrintSheetText(worksheet::LineReader& buffer, platform::PrinterPage& page, double paperScale)
{
    layouts::printSheetText(buffer, page, paperScale, layouts::kLayout2RowPitch);
}

void DrawSheetFrame(platform::PrinterPage& page, double paperScale)
{
    layouts::drawSheetFrame(page, paperScale, layouts::kLayout2RowPitch);
}

}  // namespace Module3
