#pragma once
// The wait status around a long image-document operation: "Please Wait..."
// and the wait cursor while it lives, "Ready" on every way out.

#include "images/document/ImageDoc.h"

class CImageDocWaitStatus {
 public:
  explicit CImageDocWaitStatus(IImageDocHost& host) : m_host(host) { ShowWaitStatus(); }
  ~CImageDocWaitStatus() { ShowReadyStatus(); }
  CImageDocWaitStatus(const CImageDocWaitStatus&) = delete;
  CImageDocWaitStatus& operator=(const CImageDocWaitStatus&) = delete;

 private:
  void ShowWaitStatus() { m_host.SetWaitStatus(true); }
  void ShowReadyStatus() { m_host.SetWaitStatus(false); }

  IImageDocHost& m_host;
};
