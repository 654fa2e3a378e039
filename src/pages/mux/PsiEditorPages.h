#pragma once

class PageRegistry;

// The PSI and NIT editors of the multiplexing devices.
void RegisterPsiEditorPages(PageRegistry& registry);
