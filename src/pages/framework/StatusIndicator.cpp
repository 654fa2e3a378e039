/*
 * A lamp-and-caption widget: one label shows a green or red circle, the other shows the caption,
 * and a trailing stretch keeps both packed to the left. The two pixmaps are drawn once and shared
 * by every indicator. setOn swaps the pixmap only when the state changes, and ShowBits drives a
 * row of lamps from one status word.
 */
#include "pages/framework/StatusIndicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

// Width and height in pixels of each lamp pixmap.
constexpr int kLampSize = 16;

QPixmap MakeLamp(const QColor& colour) {
  QPixmap pixmap(kLampSize, kLampSize);
  // The transparent fill lets the corners outside the circle show the background.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The outline is a darker shade of the fill, with brightness divided by 1.6.
  painter.setPen(colour.darker(160));
  painter.setBrush(colour);
  // A 2-pixel inset on each side gives a 12×12 circle centred in 16×16.
  painter.drawEllipse(2, 2, kLampSize - 4, kLampSize - 4);
  return pixmap;
}

const QPixmap& Lamp(bool on) {
  // Drawn once and shared by every indicator; never freed, so no pixmap
  // outlives the application object at exit.
  static const QPixmap* green = new QPixmap(MakeLamp(QColor(0, 176, 0)));
  static const QPixmap* red = new QPixmap(MakeLamp(QColor(208, 0, 0)));
  return on ? *green : *red;
}

}  // namespace

StatusIndicator::StatusIndicator(const QString& caption, QWidget* parent)
    : QWidget(parent), lamp_(new QLabel(this)), caption_(new QLabel(caption, this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(lamp_);
  layout->addWidget(caption_);
  layout->addStretch(1);
  lamp_->setPixmap(Lamp(false));
}

void StatusIndicator::setOn(bool on) {
  // Skips setting the pixmap again when a status reply repeats the same state.
  if (on == on_) return;
  on_ = on;
  lamp_->setPixmap(Lamp(on));
}

void StatusIndicator::setCaption(const QString& caption) { caption_->setText(caption); }

QString StatusIndicator::caption() const { return caption_->text(); }

void StatusIndicator::ShowBits(std::span<StatusIndicator* const> lamps, std::uint32_t bits, bool setBitMeansOn) {
  // At most 32 lamps, one per bit of the word; any further lamps are left unchanged.
  for (std::size_t i = 0; i < lamps.size() && i < 32; ++i) {
    // A null entry skips its bit.
    if (!lamps[i]) continue;
    const bool set = (bits >> i) & 1u;
    // With setBitMeansOn false, a clear bit 3 gives false == false, so lamp 3 turns green.
    lamps[i]->setOn(set == setBitMeansOn);
  }
}
