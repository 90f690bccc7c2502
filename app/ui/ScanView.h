#pragma once
// The program's one Scan View window, made for the main window on first use
// and again after the main window that owned it has gone.

class CZoomWnd;

// Null while there is no main window.
CZoomWnd* GetScanView();
// The Scan View while its window exists, without making one: what a view
// that goes or only refreshes it asks for.
CZoomWnd* FindScanView();
