#pragma once

class PageRegistry;

// The scrambler family's page classes.
void RegisterScramblerPages(PageRegistry& registry);
