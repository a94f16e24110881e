// Whether this Windows program runs under Wine, which exports
// wine_get_version from its ntdll. What may be done to a machine, and what
// its windows look like, differ there: a test store may be registered for
// everyone, and the system's own firewall is a stub.
#pragma once

bool UnderWine();
