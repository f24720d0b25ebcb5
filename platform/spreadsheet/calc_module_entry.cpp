// The entry of the LibreOffice back end module (see calc_module.h).
#include "calc_application.h"

extern "C" __attribute__((visibility("default"))) void kit_register_calc_server(platform::AutomationRegistry* registry)
{
    platform::registerCalcServer(*registry);
}
