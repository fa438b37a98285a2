// The program's icon, the same picture that the desktop entry installs.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace tlm {

// The icon at every size shipped (16 to 256 pixels).
QIcon ApplicationIcon();

// The picture at size x size pixels, scaled from the nearest larger size.
QPixmap ApplicationPicture(int size);

}  // namespace tlm
