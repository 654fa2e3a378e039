#pragma once

class PageRegistry;

// The gateway and adapter pages: IP-ASI and ASI-IP gateways, E1 and DS3
// adapters, the ASI distributor.
void RegisterGatewayPages(PageRegistry& registry);
