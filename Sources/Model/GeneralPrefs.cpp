// The application preferences record.
#include "Model/GeneralPrefs.h"

GeneralPrefsRecord GeneralPrefs;
