#pragma once
// The image library's scanning entry points: open a session with the page
// settings, take one page, close everything again.

#include <string>

#include "images/library/ImageRec.h"

void ScanSetShowUI(bool show);
void ScanSetAutoBright(bool on);
// The device to scan from, kept by name (empty: the first one listed). A
// named device that is no longer listed is not replaced by another.
void ScanSelectSource(const std::string& name);
const std::string& ScanSelectedSource();

// 0; -1 library not initialised; -2 device list not read (library released
// again); -3 no device opened (list closed, library released). Sets line art
// or grey (8 bits), 300 dpi and, without automatic brightness, brightness 0.
[[nodiscard]] int ScanOpen(bool grey);
// One page, or null; its resolution is the device's.
TImageRecPtr ScanAcquireImage();
void ScanClose();
// True once after an acquisition that the user cancelled.
bool ScanWasCancelled();
