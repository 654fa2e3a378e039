#pragma once

class PageRegistry;

// Registers the encoder page classes.
void RegisterEncoderPages(PageRegistry& registry);
