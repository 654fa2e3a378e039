#pragma once

class PageRegistry;

// The multiplexing and PSI/SI pages built so far.
void RegisterMuxPages(PageRegistry& registry);
