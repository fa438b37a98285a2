// The window's small pictures, drawn at run time.
#pragma once

#include <QIcon>

namespace tlm {

// The image list of the toolbar and the menu: 0 Exit, 1 Rename, 2 About, 3 Docs, 4 Numbering.
QIcon ImageListIcon(int index);

}  // namespace tlm
