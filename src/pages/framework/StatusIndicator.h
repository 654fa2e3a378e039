#pragma once
#include <QWidget>
#include <cstdint>
#include <span>

class QLabel;

// A red/green lamp with a caption ("CH1", "ECMG2", "ASI IN"): green when on
// (locked, connected), red when off. Starts off, as the pages show before
// their first status reply.
class StatusIndicator : public QWidget {
  Q_OBJECT

 public:
  explicit StatusIndicator(const QString& caption = {}, QWidget* parent = nullptr);

  void setOn(bool on);
  bool isOn() const { return on_; }
  void setCaption(const QString& caption);
  QString caption() const;

  // Lamp i shows bit i of `bits`. Some devices report a fault with a set bit:
  // `setBitMeansOn` false turns those lamps green for a clear bit instead.
  static void ShowBits(std::span<StatusIndicator* const> lamps, std::uint32_t bits, bool setBitMeansOn = true);

 private:
  QLabel* lamp_;
  QLabel* caption_;
  bool on_ = false;
};
