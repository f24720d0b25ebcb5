// The entry of the LibreOffice back end module (see calc_module.h).
#include "calc_application.h"

extern "C" __attribute__((visibility("default"))) platform::SpreadsheetServer* kit_make_calc_server()
{
    return new platform::CalcServer;
}
