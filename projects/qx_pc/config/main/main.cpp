// qxconfig: the settings program.
#include "views/configapp.h"

wxIMPLEMENT_APP(CConfigApp);
