#pragma once

class PageRegistry;

// The receiver family's page classes: tuner inputs and signal monitors.
void RegisterReceiverPages(PageRegistry& registry);
