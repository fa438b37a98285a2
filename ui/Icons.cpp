// The window's small pictures, drawn with QPainter at two sizes.
#include "ui/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tlm {

namespace {

// Draws picture `index` on a 16 x 16 grid scaled to `size`.
void Draw(QPainter& p, int index) {
  // Most coordinates sit on half units. At size 16 a one-unit pen then covers whole pixels, and
  // antialiasing smooths the curves and the scaled sizes.
  p.setRenderHint(QPainter::Antialiasing);
  // Index 4, and any index without a case of its own, takes the default branch, which draws "12"
  // on a tag.
  switch (index) {
    case 0: {  // Exit: a door with an arrow leaving it
      p.setPen(QPen(QColor(90, 60, 30), 1.2));
      p.setBrush(QColor(190, 140, 80));
      p.drawRect(QRectF(2.5, 1.5, 7, 13));
      p.setBrush(QColor(60, 40, 20));
      p.drawEllipse(QPointF(8, 8.5), 0.8, 0.8);
      p.setPen(QPen(QColor(200, 30, 30), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawLine(QPointF(8.5, 8), QPointF(14.5, 8));
      p.drawPolyline(QPolygonF({QPointF(12, 5.5), QPointF(14.5, 8), QPointF(12, 10.5)}));
      break;
    }
    case 1: {  // Rename: a page with a pencil
      p.setPen(QPen(QColor(80, 80, 80), 1));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(1.5, 1.5, 10, 13));
      p.setPen(QPen(QColor(150, 150, 150), 1));
      for (int y = 5; y <= 11; y += 3) p.drawLine(QPointF(3.5, y), QPointF(9.5, y));
      p.setPen(QPen(QColor(40, 40, 40), 0.8));
      p.setBrush(QColor(240, 190, 40));
      QPainterPath pencil;
      pencil.moveTo(6.5, 13.5);
      pencil.lineTo(7.2, 10.8);
      pencil.lineTo(13.2, 4.8);
      pencil.lineTo(15.2, 6.8);
      pencil.lineTo(9.2, 12.8);
      pencil.closeSubpath();
      p.drawPath(pencil);
      break;
    }
    case 2: {  // About: an "i" in a blue disc
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(40, 100, 200));
      p.drawEllipse(QRectF(1, 1, 14, 14));
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(8, 4.8), 1.2, 1.2);
      p.drawRoundedRect(QRectF(6.9, 7, 2.2, 6), 0.8, 0.8);
      break;
    }
    case 3: {  // Docs: a book
      p.setPen(QPen(QColor(30, 70, 30), 1));
      p.setBrush(QColor(60, 150, 70));
      p.drawRect(QRectF(2.5, 1.5, 11, 13));
      p.setBrush(QColor(250, 250, 235));
      p.drawRect(QRectF(4.5, 3.5, 7, 3));
      p.setPen(QPen(QColor(30, 70, 30), 1.5));
      p.drawLine(QPointF(4, 1.5), QPointF(4, 14.5));
      break;
    }
    case 5: {  // Titles from tags: a tag with lines of text
      p.setPen(QPen(QColor(90, 90, 90), 1));
      p.setBrush(QColor(220, 235, 255));
      QPainterPath tag;
      tag.moveTo(5.5, 2.5);
      tag.lineTo(15.5, 2.5);
      tag.lineTo(15.5, 13.5);
      tag.lineTo(5.5, 13.5);
      tag.lineTo(0.5, 8);
      tag.closeSubpath();
      p.drawPath(tag);
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(4.5, 8), 1.2, 1.2);
      p.setPen(QPen(QColor(20, 60, 160), 1.2));
      for (const double y : {5.5, 8.0, 10.5}) p.drawLine(QPointF(7.5, y), QPointF(13.5, y));
      break;
    }
    default: {  // Numbering: "12" on a tag
      p.setPen(QPen(QColor(90, 90, 90), 1));
      p.setBrush(QColor(255, 245, 200));
      p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 2, 2);
      QFont f = p.font();
      // The pixel size is in grid units, so it scales with the painter: at size 32 the text is 18
      // pixels high.
      f.setPixelSize(9);
      f.setBold(true);
      p.setFont(f);
      p.setPen(QColor(20, 60, 160));
      p.drawText(QRectF(0.5, 2.5, 15, 11), Qt::AlignCenter, QStringLiteral("12"));
      // The text is centred in the same rectangle as the tag, so it stays inside the tag's border.
      break;
    }
  }
}

QPixmap Picture(int index, int size) {
  QPixmap pixmap(size, size);
  // A new QPixmap holds undefined contents. Clearing it to transparent lets the corners the
  // picture leaves unpainted show whatever lies behind the icon.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // The scale maps the 16-unit grid onto the pixmap. At size 24 the factor is 1.5, so the door's
  // rectangle at (2.5, 1.5) begins at (3.75, 2.25).
  p.scale(size / 16.0, size / 16.0);
  Draw(p, index);
  return pixmap;
}

}  // namespace

QIcon ImageListIcon(int index) {
  QIcon icon;
  // Each size is drawn separately, so QIcon can pick the pixmap nearest the size asked for instead
  // of scaling a single bitmap.
  for (const int size : {16, 24, 32}) icon.addPixmap(Picture(index, size));
  return icon;
}

}  // namespace tlm
