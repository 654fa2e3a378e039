#pragma once

class PageRegistry;

// The multi-IP output and input page.
void RegisterMultiIpPages(PageRegistry& registry);
