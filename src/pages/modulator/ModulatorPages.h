#pragma once

class PageRegistry;

// The modulator pages built so far.
void RegisterModulatorPages(PageRegistry& registry);
