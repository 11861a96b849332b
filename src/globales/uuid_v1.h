#pragma once

#include <QString>

// A time-based (version 1) UUID in its canonical lower-case form. The node is
// random with the multicast bit set, so no hardware address leaves the device.
QString generarUuidV1();
