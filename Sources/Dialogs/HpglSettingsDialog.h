// Dialog 158, the HPGL options of a drawing: the strings written first and last, line types, origin,
// dialect, line ends, character width, dash factors and the plot scale. Stored only on OK.
#pragma once

#include "Model/DocumentRecords.h"

void HPGLSettingsDialog(DocWindowRecord* doc);
