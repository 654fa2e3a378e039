#include <gtest/gtest.h>

#include "QtTestApp.h"
#include "pages/framework/StatusIndicator.h"

namespace {

TEST(IndicatorWidget, BitsLightLampsInEitherPolarity) {
  QtTestApp();
  StatusIndicator a("CH1"), b("CH2"), c("CH3");
  StatusIndicator* lamps[] = {&a, &b, &c};
  EXPECT_FALSE(a.isOn());  // red until the first status
  StatusIndicator::ShowBits(lamps, 0b101);
  EXPECT_EQ((std::vector<bool>{a.isOn(), b.isOn(), c.isOn()}), (std::vector<bool>{true, false, true}));
  // Devices that report an alarm with a set bit.
  StatusIndicator::ShowBits(lamps, 0b101, false);
  EXPECT_EQ((std::vector<bool>{a.isOn(), b.isOn(), c.isOn()}), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(b.caption(), "CH2");
}

}  // namespace
