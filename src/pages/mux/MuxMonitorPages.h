#pragma once

class PageRegistry;

// The output settings, ASI and PID monitor and multi-input multiplex pages of the family.
void RegisterMuxMonitorPages(PageRegistry& registry);
