// Opens the manual found from the program file's folder, never from the current directory.
#include "ui/Docs.h"

#include <QFile>

#include "app/ManualPath.h"

namespace tlm {

QUrl ManualUrl(const std::string& programFolder) {
  const std::string path = ManualPath(programFolder);
  // File names are bytes; a local-file address keeps blanks and "#" as part of the name.
  return QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path)));
}

}  // namespace tlm
