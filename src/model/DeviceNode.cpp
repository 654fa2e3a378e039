/*
 * Gives each new node the next id from a counter that starts at 1.
 */
#include "model/DeviceNode.h"

namespace {
std::atomic<DeviceId> nextDeviceId{1};
}

DeviceNode::DeviceNode() : id(nextDeviceId.fetch_add(1, std::memory_order_relaxed)) {}
