// solmaran-textshot: renders a text file (terminal output such as tshark's
// packet tree) as a PNG for the documentation, in a fixed-width font on a
// light background. Runs offscreen: QT_QPA_PLATFORM=offscreen.
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <cstdio>

// Reads a UTF-8 text file, splits it into lines and paints them in the system's fixed-width font
// at 10 points onto an image sized to fit, then saves it, with QImage picking the format from the
// output file's suffix. Exit code 2 means wrong arguments and 1 means the file could not be read
// or written.
int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: solmaran-textshot TEXT_FILE OUTPUT.png\n");
    return 2;
  }
  QFile in(QString::fromLocal8Bit(argv[1]));
  if (!in.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  // A final newline leaves an empty last entry, which still adds one blank line's height to the
  // image.
  const QStringList lines = QString::fromUtf8(in.readAll()).split('\n');
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(10);
  const QFontMetrics metrics(font);
  constexpr int kMargin = 12;
  int width = 0;
  for (const auto& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  // Worked example: 40 lines at a 15-pixel line spacing give an image 40*15 + 2*12 = 624 pixels
  // high.
  QImage image(width + 2 * kMargin, int(lines.size()) * metrics.lineSpacing() + 2 * kMargin, QImage::Format_RGB32);
  image.fill(QColor(0xFA, 0xFA, 0xF7));
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(QColor(0x20, 0x20, 0x20));
  // drawText takes the baseline, so adding the ascent puts the top of line i at kMargin +
  // i*lineSpacing.
  for (int i = 0; i < lines.size(); ++i)
    painter.drawText(kMargin, kMargin + i * metrics.lineSpacing() + metrics.ascent(), lines[i]);
  painter.end();
  if (!image.save(QString::fromLocal8Bit(argv[2]))) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("wrote %s\n", argv[2]);
  return 0;
}
