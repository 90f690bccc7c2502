// The program's entry: the window toolkit runs the application object.

#include "app/ui/VarentolioApp.h"

wxIMPLEMENT_APP(CVarentolioApp);
