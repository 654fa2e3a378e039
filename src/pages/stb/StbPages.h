#pragma once

class PageRegistry;

// The STB IR controller page.
void RegisterStbPages(PageRegistry& registry);
