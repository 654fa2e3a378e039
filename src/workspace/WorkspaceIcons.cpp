/*
 * Builds the workspace's 16x16 icons, taking the SVG of the same name from the program's resources
 * when it exists and otherwise painting one on a transparent pixmap. The tree icons and the
 * information-row icons are each built once, into a function-local static vector on the first
 * call, so later calls only copy a QIcon. A tree index outside the table falls back to its last
 * entry, the offline device icon, while a row index outside gives an empty icon.
 */
#include "workspace/WorkspaceIcons.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <vector>

#include "model/DeviceCatalogue.h"

namespace {

constexpr int kSize = 16;

// Every painted icon starts from this fully transparent square, so antialiased edges blend with
// whatever background the pane row has.
QPixmap Blank() {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// A frequency node: a small rack with two units.
QIcon NodeIcon() {
  QPixmap pixmap = Blank();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(0x5a, 0x46, 0x14));
  p.setBrush(QColor(0xf0, 0xc0, 0x40));
  // The half-pixel offsets centre the one-pixel pen on whole pixels, which keeps the outline crisp
  // instead of smearing it over two pixel rows.
  p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
  p.setBrush(QColor(0xfa, 0xe6, 0xa8));
  p.drawRect(QRectF(3.5, 4.5, 9, 3));
  p.drawRect(QRectF(3.5, 8.5, 9, 3));
  return QIcon(pixmap);
}

// A device box with a status lamp; the box colour tells the device family
// apart (by catalogue position), the lamp says online.
QIcon DeviceIcon(const QColor& body, const QColor& lamp, bool crossed) {
  QPixmap pixmap = Blank();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(body.darker(180));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(0.5, 3.5, 15, 9), 1.5, 1.5);
  p.setPen(Qt::NoPen);
  p.setBrush(lamp);
  p.drawEllipse(QRectF(10, 6, 4, 4));
  p.setBrush(body.lighter(150));
  p.drawRect(QRectF(2.5, 6.5, 6, 1));
  p.drawRect(QRectF(2.5, 8.5, 6, 1));
  // Only the offline icon sets this flag; it lays a two-pixel red cross over the whole box.
  if (crossed) {
    p.setPen(QPen(QColor(0xc8, 0x20, 0x20), 2));
    p.drawLine(QPointF(3, 2), QPointF(13, 14));
    p.drawLine(QPointF(13, 2), QPointF(3, 14));
  }
  return QIcon(pixmap);
}

// Order of the tree image list: index 0 is the node, then one coloured device icon per type, and
// the offline icon is last, which is why count - 2 entries fill the middle.
std::vector<QIcon> BuildTreeIcons() {
  std::vector<QIcon> icons;
  const int count = TreeIconCount();
  icons.reserve(count);
  // Each entry goes through WorkspaceCommandIcon, so an SVG in the icon set replaces the drawn
  // picture; all device types share the name "device", so one such SVG makes them all alike.
  icons.push_back(WorkspaceCommandIcon("node", NodeIcon()));
  const int types = count - 2;
  // Hues are spread evenly round the colour wheel from 200 degrees with integer arithmetic; with 4
  // types, i = 1 gives (90 + 200) % 360 = 290.
  for (int i = 0; i < types; ++i)
    icons.push_back(WorkspaceCommandIcon(
        "device", DeviceIcon(QColor::fromHsv((i * 360 / types + 200) % 360, 110, 200), QColor(0x20, 0xd0, 0x40), false)));
  icons.push_back(
      WorkspaceCommandIcon("device-offline", DeviceIcon(QColor(0x9a, 0x9a, 0x9a), QColor(0x60, 0x60, 0x60), true)));
  return icons;
}

// One simple glyph per information row: a coloured disc with a letter.
QIcon RowIcon(QChar letter, const QColor& colour) {
  QPixmap pixmap = Blank();
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(QRectF(1, 1, 14, 14));
  QFont font = p.font();
  font.setPixelSize(10);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, QString(letter));
  return QIcon(pixmap);
}

}  // namespace

// QFile::exists on a ":/" path checks the resources compiled into the program, not the disk.
QIcon WorkspaceCommandIcon(const char* name, const QIcon& fallback) {
  const QString path = QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name));
  return QFile::exists(path) ? QIcon(path) : fallback;
}

QIcon DeviceTreeIcon(int index) {
  static const std::vector<QIcon> icons = BuildTreeIcons();
  // A negative or too large index gives the last icon, so an unknown type is shown as offline
  // rather than blank.
  if (index < 0 || index >= int(icons.size())) return icons.back();
  return icons[std::size_t(index)];
}

QIcon DeviceInfoRowIcon(int row) {
  static const std::vector<QIcon> icons = {
      RowIcon('T', QColor(0x3a, 0x6e, 0xa5)), RowIcon('N', QColor(0x2e, 0x8b, 0x57)),
      RowIcon('@', QColor(0x8a, 0x4b, 0xaf)), RowIcon('P', QColor(0xb0, 0x6a, 0x1c)),
      RowIcon('H', QColor(0x55, 0x55, 0x55)), RowIcon('S', QColor(0x1f, 0x7a, 0x8c)),
      RowIcon('#', QColor(0xa0, 0x30, 0x30))};
  // Seven glyphs by position; any other row number gets a null QIcon.
  if (row < 0 || row >= int(icons.size())) return {};
  return icons[std::size_t(row)];
}
