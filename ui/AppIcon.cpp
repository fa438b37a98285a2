// Loads the program's icon from the PNGs compiled into the program.
#include "ui/AppIcon.h"

#include <QString>

namespace tlm {

namespace {

constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

QString Resource(int size) { return QStringLiteral(":/icons/tallowmere-%1.png").arg(size); }

}  // namespace

QIcon ApplicationIcon() {
  QIcon icon;
  for (const int size : kSizes) icon.addFile(Resource(size), QSize(size, size));
  return icon;
}

QPixmap ApplicationPicture(int size) { return ApplicationIcon().pixmap(QSize(size, size)); }

}  // namespace tlm
