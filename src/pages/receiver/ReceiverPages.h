#pragma once

class PageRegistry;

// The receiver family's page classes: tuner inputs, signal monitors, CI receivers.
void RegisterReceiverPages(PageRegistry& registry);
