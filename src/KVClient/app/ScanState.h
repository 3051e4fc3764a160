// Whether a scan runs now (from scan to file's folder choice on). While it runs the image library
// pumps messages and the options dialog is modal, so tray commands still arrive: the compose,
// wizard and scan commands are refused (their enablers grey them) until the scan has ended.
#pragma once

bool ScanRunning();

// Marks a scan as running for its lifetime.
class ScanRunningScope {
public:
    ScanRunningScope();
    ~ScanRunningScope();
    ScanRunningScope(const ScanRunningScope&) = delete;
    ScanRunningScope& operator=(const ScanRunningScope&) = delete;
};
