#pragma once

class PageRegistry;

// The multiplex channel page and the PID filter and passthrough pages.
void RegisterMuxChannelPages(PageRegistry& registry);
